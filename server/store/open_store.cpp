#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

bool IsPostgresUrl(std::string_view url) {
    return url.starts_with("postgresql://") || url.starts_with("postgres://");
}

std::unique_ptr<Store> OpenStore(const std::string& url, const std::string& dataDir, int poolSize,
                                 std::chrono::milliseconds retryFor) {
    if (IsPostgresUrl(url)) {
        return std::make_unique<SqlStore>([url] { return ConnectPostgres(url); }, poolSize,
                                          "postgresql " + DescribePostgres(url), OncePerDay::ByKey(),
                                          std::function<void()>{}, retryFor);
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
                                            [file] { SyncSqliteLog(*file); }, retryFor);
    // Opens the descriptor the log is synced through now, while descriptors are plenty.
    store->Sync();
    return store;
}

void MakeDataFolder(const std::string& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) throw StoreError("cannot create the data folder " + dataDir + ": " + ec.message());
    // A folder made before (mkdir -p leaves it 0755) would let anyone list it, and read whatever is made
    // in it with a wider mode than ours.
    struct stat st {};
    if (stat(dataDir.c_str(), &st) != 0)
        throw StoreError("cannot read the data folder " + dataDir + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) throw StoreError("the data folder " + dataDir + " is not a folder");
    if ((st.st_mode & 0777) == 0700) return;
    if (chmod(dataDir.c_str(), 0700) != 0) {
        const int error = errno;
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        throw StoreError(
            "the data folder " + dataDir + " has mode " + mode +
            " and cannot be made 0700 (readable by the server's user only): " + std::strerror(error));
    }
}

}  // namespace tolvane::server
