#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "store/connections.h"
#include "store/sql_store.h"

namespace tolvane::server {
namespace {

// The database holds who took part where: only the server's own user may read it. SQLite gives its
// journal files the database file's permissions, so the file is made (or narrowed to) 0600 before SQLite
// opens it.
void PrivateFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw StoreError("cannot open " + path + ": " + std::strerror(errno));
    const int rc = fchmod(fd, 0600);
    const int error = errno;
    close(fd);
    if (rc != 0) throw StoreError("cannot make " + path + " private: " + std::strerror(error));
}

// The once-per-day rule of a SQLite store is kept in the memory of the one server that writes its
// participations: a lock on a file beside the database, held until the store closes (or the process ends),
// keeps a second one out.
std::function<void()> ParticipationsClaim(const std::string& path) {
    struct Lock {
        int fd = -1;
        ~Lock() {
            if (fd >= 0) close(fd);
        }
    };
    auto lock = std::make_shared<Lock>();
    return [lock, path, lockPath = path + "-lock"] {
        if (lock->fd < 0) {
            lock->fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (lock->fd < 0) throw StoreError("cannot open " + lockPath + ": " + std::strerror(errno));
        }
        if (flock(lock->fd, LOCK_EX | LOCK_NB) != 0)
            throw StoreError(errno == EWOULDBLOCK ? "another server writes participations to " + path +
                                                        " (it holds " + lockPath + ")"
                                                  : "cannot lock " + lockPath + ": " + std::strerror(errno));
    };
}

}  // namespace

std::unique_ptr<Store> OpenStore(const std::string& url, const std::string& dataDir, int poolSize) {
    if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
        return std::make_unique<SqlStore>([url] { return ConnectPostgres(url); }, poolSize,
                                          "postgresql " + DescribePostgres(url), OncePerDay::ByKey());
    }
    std::string path = url.starts_with("sqlite:") ? url.substr(7) : url;
    if (path.empty()) {
        if (dataDir.empty()) throw StoreError("no data folder and no store given");
        MakeDataFolder(dataDir);
        path = (std::filesystem::path(dataDir) / "tolvane.db").string();
    }
    PrivateFile(path);
    auto file = OpenSqliteFile(path);
    // Participations are kept in arrival order, without a key, so that each is appended: the store keeps
    // the once-per-day rule.
    auto store = std::make_unique<SqlStore>([file] { return ConnectSqlite(file); }, poolSize,
                                            "sqlite " + path, OncePerDay::InMemory(ParticipationsClaim(path)),
                                            [file] { SyncSqliteLog(*file); });
    // Opens the descriptor the log is synced through now, while descriptors are plenty.
    store->Sync();
    return store;
}

void MakeDataFolder(const std::string& dataDir) {
    std::error_code ec;
    if (std::filesystem::create_directories(dataDir, ec))
        std::filesystem::permissions(dataDir, std::filesystem::perms::owner_all, ec);
    if (ec) throw StoreError("cannot create the data folder " + dataDir + ": " + ec.message());
}

}  // namespace tolvane::server
