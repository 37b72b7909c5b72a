// Backups of a SQLite store, taken and put back by the admin command while the server may be running.
// A copy of the file itself would not do: a running server's recent commits sit in the log beside it, and
// a copy taken halfway through a checkpoint is torn.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "store/migrations.h"
#include "store/store.h"

namespace tolvane::server {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) { throw StoreError(what); }

class Db {
  public:
    Db(const std::string& path, int flags) {
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            Fail("cannot open " + path + ": " + message);
        }
        sqlite3_busy_timeout(db_, 10000);
    }
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    sqlite3* get() const { return db_; }

    // The first column of every row; "" where the statement fails (a table that is not there).
    std::vector<std::string> Column(const char* sql, std::string* error = nullptr) const {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
            if (error) *error = sqlite3_errmsg(db_);
            return out;
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            out.emplace_back(text ? text : "");
        }
        if (rc != SQLITE_DONE && error) *error = sqlite3_errmsg(db_);
        sqlite3_finalize(s);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

// What is wrong with the store in db, "" when it is a sound store of a schema this server knows.
std::string Problem(const Db& db) {
    std::string error;
    const auto integrity = db.Column("PRAGMA integrity_check", &error);
    if (!error.empty()) return "not a database: " + error;
    if (integrity != std::vector<std::string>{"ok"})
        return "damaged: " + (integrity.empty() ? std::string("no answer") : integrity.front());
    const auto versions = db.Column("SELECT version FROM schema_migrations ORDER BY version", &error);
    if (!error.empty() || versions.empty()) return "not a store of this server (no schema version)";
    std::set<int> known;
    for (const auto& m : Migrations()) known.insert(m.version);
    for (const auto& v : versions)
        if (!known.count(std::atoi(v.c_str())))
            return "made by a later release of the server (schema version " + v + ")";
    return "";
}

// The file a copy is written to before it takes its name: a backup cut short leaves no file that looks
// whole.
std::string Partial(const std::string& to) { return to + ".partial"; }

void MustNotExist(const std::string& path, const char* why) {
    std::error_code ec;
    if (fs::exists(path, ec)) Fail(path + " is there already: " + why);
}

void SyncFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0) close(fd);
    if (!ok) Fail("cannot sync " + path + ": " + std::strerror(error));
}

// Copies from into a new file at to, private, checked and durable before it takes its name.
void Copy(const Db& from, const std::string& to) {
    const std::string partial = Partial(to);
    std::error_code ec;
    fs::remove(partial, ec);  // a copy cut short before
    const int fd = open(partial.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) Fail("cannot create " + partial + ": " + std::strerror(errno));
    close(fd);
    try {
        {
            Db copy(partial, SQLITE_OPEN_READWRITE);
            sqlite3_backup* b = sqlite3_backup_init(copy.get(), "main", from.get(), "main");
            if (!b) Fail(std::string("cannot start the copy: ") + sqlite3_errmsg(copy.get()));
            // All pages in one step: one read transaction, so the copy is one moment of the store. In WAL
            // mode a reader holds up no writer; only a checkpoint's reset of the log waits for the end.
            int rc;
            while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE) Fail(std::string("the copy failed: ") + sqlite3_errmsg(copy.get()));
            // A single file, whatever the store's journal: nothing of the copy is left in a log beside it.
            copy.Column("PRAGMA journal_mode=DELETE");
            if (const std::string problem = Problem(copy); !problem.empty()) Fail("the copy is " + problem);
        }
        SyncFile(partial);
        if (rename(partial.c_str(), to.c_str()) != 0)
            Fail("cannot name the copy " + to + ": " + std::strerror(errno));
        const fs::path folder = fs::absolute(to).parent_path();
        SyncFile(folder.string());
    } catch (...) {
        fs::remove(partial, ec);
        throw;
    }
}

// Whether a process has the SQLite file at path open. SQLite's own sign of it: every connection in WAL
// mode holds a read lock on one byte of the shared-memory file (the "DMS" byte, after the eight lock
// bytes at 120) for as long as it is open.
bool OpenElsewhere(const std::string& path) {
    const std::string shm = path + "-shm";
    const int fd = open(shm.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 128;
    probe.l_len = 1;
    const bool held = fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    close(fd);
    return held;
}

}  // namespace

std::string SqlitePath(const std::string& url, const std::string& dataDir) {
    if (IsPostgresUrl(url)) return "";
    const std::string path = url.starts_with("sqlite:") ? url.substr(7) : url;
    if (!path.empty()) return path;
    if (dataDir.empty()) throw StoreError("no data folder and no store given");
    return (fs::path(dataDir) / "tolvane.db").string();
}

void BackupSqlite(const std::string& from, const std::string& to) {
    MustNotExist(to, "a backup never replaces a file");
    // Read-write without create: a WAL store is read through its shared memory, and a name that is not a
    // store must not become an empty one.
    const Db store(from, SQLITE_OPEN_READWRITE);
    Copy(store, to);
}

void RestoreSqlite(const std::string& from, const std::string& to) {
    // The server holds this lock while it writes participations; kept until the restore is done, so
    // that one starting meanwhile cannot write any.
    const std::string lockPath = to + "-lock";
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) Fail("cannot open " + lockPath + ": " + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{lock};
    if (flock(lock, LOCK_EX | LOCK_NB) != 0 || OpenElsewhere(to))
        Fail("a server (or another command) has " + to + " open: stop it before restoring");
    MustNotExist(to, "move it away (with any -wal file beside it) to restore in its place");
    // A log without its database belongs to a store moved away without it: it would be read as the
    // restored store's own.
    MustNotExist(to + "-wal", "it belongs to a store moved away without it; move it along");
    const Db backup(from, SQLITE_OPEN_READONLY);
    if (const std::string problem = Problem(backup); !problem.empty()) Fail(from + " is " + problem);
    std::error_code ec;
    fs::remove(to + "-shm", ec);  // nobody has it open: what it holds is of no store
    Copy(backup, to);
}

}  // namespace tolvane::server
