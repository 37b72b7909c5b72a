// SQLite behind SqlConnection. WAL lets the refresh read while the writer writes; synchronous=FULL makes
// each commit reach the disk, so an acknowledged participation survives a power cut, not only a crash.
#include <sqlite3.h>

#include <string>

#include "store/connections.h"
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

class SqliteConnection final : public SqlConnection {
  public:
    explicit SqliteConnection(const std::string& path) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("cannot open " + path + ": " + message);
        }
        sqlite3_busy_timeout(db_, 10000);  // the admin command and the server share the file
        // A larger page cache and memory-mapped reads keep the user lookups of a batch off the disk;
        // the disk is for the commits.
        Script(
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-65536; PRAGMA "
            "mmap_size=268435456;");
    }

    ~SqliteConnection() override {
        for (auto* s : cache_) sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    void Script(std::string_view sql) override {
        char* error = nullptr;
        if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : sqlite3_errmsg(db_);
            sqlite3_free(error);
            throw StoreError("sqlite: " + message);
        }
    }

    SqlRows Run(const SqlStatement& st, std::initializer_list<SqlParam> params) override {
        sqlite3_stmt* s = Prepared(st);
        int index = 1;
        for (const auto& p : params) {
            int rc;
            if (auto* text = std::get_if<std::string_view>(&p))
                rc = sqlite3_bind_text64(s, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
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

    // IMMEDIATE takes the write lock now, so a batch never meets a busy database halfway through.
    void Begin() override { Script("BEGIN IMMEDIATE"); }
    void Commit() override { Script("COMMIT"); }
    void Rollback() noexcept override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    void LockSchema() override {}  // BEGIN IMMEDIATE already keeps every other writer out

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

    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> cache_;
};

}  // namespace

std::unique_ptr<SqlConnection> ConnectSqlite(const std::string& path) {
    return std::make_unique<SqliteConnection>(path);
}

}  // namespace tolvane::server
