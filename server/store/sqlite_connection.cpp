// SQLite behind SqlConnection. WAL lets the refresh read while the writer writes; synchronous=FULL makes
// each commit reach the disk, so an acknowledged participation survives a power cut, not only a crash
// (batches of participations are synced by SqliteFile::SyncLog instead, with the same effect).
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "store/connections.h"
#include "store/statements.h"
#include "store/store.h"

namespace tolvane::server {
namespace {

// The shared SQL text writes $N; SQLite's own numbered form is ?N. A read that ends in FOR SHARE (a row
// lock against concurrent writers) is a plain read here: the one writer's transaction holds the write lock
// from its start, so no other writer runs beside it.
std::string ToSqliteParams(std::string_view sql) {
    constexpr std::string_view kShared = " FOR SHARE";
    if (sql.ends_with(kShared)) sql.remove_suffix(kShared.size());
    std::string out(sql);
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == '$' && out[i + 1] >= '0' && out[i + 1] <= '9') out[i] = '?';
    return out;
}

sqlite3* Open(const std::string& path) {
    // SQLite's memory statistics take a lock on every allocation, which a busy writer pays for and nothing
    // here reads. Only settable before SQLite's first use.
    static const int unused = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)unused;
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StoreError("cannot open " + path + ": " + message);
    }
    return db;
}

[[noreturn]] void FailOn(const char* what, const std::string& path) {
    throw StoreError(std::string(what) + " " + path + ": " + std::strerror(errno));
}

void SyncPath(const std::string& path) {
    const int fd = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) FailOn("cannot open", path);
    const int rc = fsync(fd);
    const int error = errno;
    close(fd);
    if (rc != 0) throw LostWriteError("cannot sync " + path + ": " + std::strerror(error));
}

}  // namespace

// What the connections to one database file share.
//
// Syncing the log: a commit in WAL mode appends to the log file, and synchronous=FULL syncs that file
// before the commit returns. Syncing it from another thread instead makes the same commits durable while
// the writer goes on with the next batch. It is synced through a descriptor of its own: fdatasync covers
// the file, whoever wrote to it.
//
// Checkpoints: the log is copied into the database file now and then, and SQLite does it inside the
// commit that finds the log long, while every queued write waits; half of a busy writer's time went
// there. A thread of its own copies it here instead. The log can only start again from its beginning
// once it has been copied whole, which a copy beside a writer that never stops never is: so, once the
// thread has copied the bulk, the next commit copies the little that came meanwhile itself.
class SqliteFile {
  public:
    explicit SqliteFile(std::string path) : path_(std::move(path)), log_(path_ + "-wal") {}
    ~SqliteFile() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        if (checkpointer_) sqlite3_close(checkpointer_);
    }

    const std::string& path() const { return path_; }

    // Several threads may sync at once: each sync covers what was written before it began.
    void SyncLog() {
        std::shared_ptr<Descriptor> log;
        {
            std::lock_guard lock(syncMutex_);
            struct stat named {};
            if (stat(log_.c_str(), &named) != 0) {
                // No log: SQLite removes it only once the last connection has closed, having copied it
                // into the database file first.
                if (errno != ENOENT) FailOn("cannot find", log_);
                logFd_.reset();
                return SyncPath(path_);
            }
            struct stat held {};
            if (logFd_ &&
                (fstat(logFd_->fd, &held) != 0 || held.st_ino != named.st_ino || held.st_dev != named.st_dev))
                logFd_.reset();
            if (!logFd_) {
                const int fd = open(log_.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0) FailOn("cannot open", log_);
                logFd_ = std::make_shared<Descriptor>(fd);
                // The log's name must survive a power cut as well as its contents.
                SyncPath(std::filesystem::path(log_).parent_path().string());
            }
            log = logFd_;
        }
        if (fdatasync(log->fd) != 0)
            throw LostWriteError("cannot sync " + log_ + ": " + std::strerror(errno));
    }

    // After a commit on db; the log now holds frames pages.
    void Committed(sqlite3* db, int frames) {
        const bool finish = finish_.exchange(false);
        if (finish || frames >= kMustCopy) {
            // Copies what the thread has not, or all of it when the thread cannot keep up; a copy that
            // finds the thread at work (busy) is simply skipped.
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            return;
        }
        if (frames >= kStartCopy) {
            {
                std::lock_guard lock(mutex_);
                if (wanted_) return;
                wanted_ = true;
                if (!thread_.joinable()) thread_ = std::thread([this] { CopyLoop(); });
            }
            wake_.notify_one();
        }
    }

  private:
    static constexpr int kStartCopy = 1000;  // pages of 4 KiB: the log stays about 4 MiB long
    static constexpr int kMustCopy = 8000;

    void CopyLoop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || wanted_; });
            if (stopping_) return;
            lock.unlock();
            try {
                if (!checkpointer_) {
                    checkpointer_ = Open(path_);
                    // A connection knows the file is in WAL mode only once it has read it.
                    sqlite3_exec(checkpointer_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
                }
                int log = 0, copied = 0;
                if (sqlite3_wal_checkpoint_v2(checkpointer_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log,
                                              &copied) == SQLITE_OK &&
                    copied > 0)
                    finish_ = true;
            } catch (const StoreError&) {
                // The next commit that finds the log long copies it itself.
            }
            lock.lock();
            wanted_ = false;
        }
    }

    struct Descriptor {
        explicit Descriptor(int fd) : fd(fd) {}
        ~Descriptor() { close(fd); }
        const int fd;
    };

    const std::string path_, log_;
    std::mutex syncMutex_;
    std::shared_ptr<Descriptor> logFd_;  // a sync in progress holds it open

    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false, stopping_ = false;
    std::atomic<bool> finish_{false};
    sqlite3* checkpointer_ = nullptr;  // used by the thread only
    std::thread thread_;
};

namespace {

// Ids after the shared statements'.
constexpr SqlStatement kBegin{sql::kStatementCount, "BEGIN IMMEDIATE"};
constexpr SqlStatement kCommit{sql::kStatementCount + 1, "COMMIT"};

class SqliteConnection final : public SqlConnection {
  public:
    explicit SqliteConnection(std::shared_ptr<SqliteFile> file) : file_(std::move(file)) {
        db_ = Open(file_->path());
        sqlite3_busy_timeout(db_, 10000);  // the admin command and the server share the file
        // Memory-mapped reads keep the user lookups of a batch off the disk; the disk is for the commits.
        // The page cache holds a large batch's changes, and no more: every commit walks the cache's whole
        // table (about an eighth of a busy writer's time with 64 MiB, at 512 connections).
        // Deleted rows are overwritten with zeros, free pages included, so that a deleted link of a user
        // to a day cannot be read back from the file; it costs the deletions only.
        Script(
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-8192; PRAGMA "
            "mmap_size=268435456; PRAGMA secure_delete=ON;");
        // Replaces SQLite's own checkpoint after a commit, which would copy the log while the next batch
        // waits.
        sqlite3_wal_hook(
            db_,
            [](void* file, sqlite3* db, const char*, int frames) {
                static_cast<SqliteFile*>(file)->Committed(db, frames);
                return SQLITE_OK;
            },
            file_.get());
    }

    ~SqliteConnection() override {
        for (auto* s : cache_) sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    std::string_view Dialect() const override { return "sqlite"; }
    void Script(std::string_view sql) override {
        char* error = nullptr;
        if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : sqlite3_errmsg(db_);
            sqlite3_free(error);
            throw StoreError("sqlite: " + message);
        }
    }

    SqlRows Execute(const SqlStatement& st, std::span<const SqlParam> params) override {
        sqlite3_stmt* s = Prepared(st);
        int index = 1;
        for (const auto& p : params) {
            int rc;
            if (auto* text = std::get_if<std::string_view>(&p))
                // The text outlives the statement's use of it: the bindings are cleared before this returns.
                rc = sqlite3_bind_text64(s, index, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
            else
                rc = sqlite3_bind_int64(s, index, std::get<std::int64_t>(p));
            if (rc != SQLITE_OK) Fail(s);
            ++index;
        }
        SqlRows out;
        for (;;) {
            int rc = sqlite3_step(s);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) Fail(s);
            auto& row = out.rows.emplace_back();
            const int n = sqlite3_column_count(s);
            for (int i = 0; i < n; ++i) {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                row.emplace_back(text ? std::string(text, sqlite3_column_bytes(s, i)) : std::string());
            }
        }
        out.changed = sqlite3_changes64(db_);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return out;
    }

    void SyncEachCommit(bool on) override {
        if (on == syncEachCommit_) return;
        Script(on ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        syncEachCommit_ = on;
    }

    // IMMEDIATE takes the write lock now, so a batch never meets a busy database halfway through.
    // Prepared once: a batch's commit should not parse SQL.
    void Begin() override { Run(kBegin, {}); }
    void Commit() override { Run(kCommit, {}); }
    void Rollback() noexcept override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    void LockSchema() override {}  // BEGIN IMMEDIATE already keeps every other writer out
    // The log still holds the pages as they were before the deletion: copied into the file (whose pages
    // secure_delete has zeroed) and cut to nothing, waiting for readers as long as the busy timeout.
    void Scrub() override {
        if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) !=
            SQLITE_OK)
            throw StoreError(std::string("sqlite: cannot empty the log: ") + sqlite3_errmsg(db_));
    }

  private:
    sqlite3_stmt* Prepared(const SqlStatement& st) {
        if (static_cast<std::size_t>(st.id) >= cache_.size()) cache_.resize(st.id + 1, nullptr);
        if (!cache_[st.id]) {
            std::string text = ToSqliteParams(st.sql);
            if (sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &cache_[st.id],
                                   nullptr) != SQLITE_OK)
                throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
        }
        return cache_[st.id];
    }

    [[noreturn]] void Fail(sqlite3_stmt* s) {
        std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        throw StoreError("sqlite: " + message);
    }

    std::shared_ptr<SqliteFile> file_;  // outlives db_, whose hook points at it
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> cache_;
    bool syncEachCommit_ = true;
};

}  // namespace

std::shared_ptr<SqliteFile> OpenSqliteFile(const std::string& path) {
    return std::make_shared<SqliteFile>(path);
}

std::unique_ptr<SqlConnection> ConnectSqlite(std::shared_ptr<SqliteFile> file) {
    return std::make_unique<SqliteConnection>(std::move(file));
}

void SyncSqliteLog(SqliteFile& file) { file.SyncLog(); }

}  // namespace tolvane::server
