// The little a store needs of a SQL database, so that one body of SQL serves SQLite and PostgreSQL.
// Every statement is constant text with $1, $2, … placeholders; input only ever travels as a bound
// parameter, never inside the SQL text.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolvane::server {

struct SqlStatement {
    int id;           // dense, unique per statement: the connection caches its prepared form by id
    const char* sql;  // constant text, placeholders $1, $2, …
};

using SqlParam = std::variant<std::string_view, std::int64_t>;

struct SqlRows {
    std::vector<std::vector<std::string>> rows;  // NULL reads as ""
    std::int64_t changed = 0;                    // rows inserted, updated or deleted
};

// One database connection; used by one thread at a time. Methods throw StoreError.
class SqlConnection {
  public:
    virtual ~SqlConnection() = default;
    // "sqlite" or "postgresql": picks the migrations written for one database only.
    virtual std::string_view Dialect() const = 0;
    // Runs constant SQL without parameters (migrations); may hold several statements.
    virtual void Script(std::string_view sql) = 0;
    SqlRows Run(const SqlStatement& statement, std::initializer_list<SqlParam> params) {
        return Execute(statement, {params.begin(), params.size()});
    }
    virtual SqlRows Execute(const SqlStatement& statement, std::span<const SqlParam> params) = 0;
    // A write transaction. SQLite takes the write lock at once so that a batch never fails halfway.
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() noexcept = 0;
    // Inside a transaction: keeps other processes from migrating the schema at the same time.
    virtual void LockSchema() = 0;
    // Whether a commit waits for the disk (the default). SQLite only: off, the caller syncs the log itself.
    virtual void SyncEachCommit(bool) {}
    // Outside a transaction, after rows were deleted: leaves no byte of deleted links or messages in the
    // database's files (SQLite: zeroed as deleted, then the log copied and cut to nothing; PostgreSQL: their
    // tables rewritten).
    virtual void Scrub() {}
    // False when the connection is known to be dead (the database closed it). Never waits for the network.
    virtual bool Healthy() noexcept { return true; }
};

// A fixed set of connections, handed out one at a time; callers wait when all are in use.
class ConnectionPool {
  public:
    using Factory = std::function<std::unique_ptr<SqlConnection>()>;
    ConnectionPool(Factory factory, int size);

    class Lease {
      public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> c) : pool_(&pool), c_(std::move(c)) {}
        Lease(Lease&& other) noexcept : pool_(other.pool_), c_(std::move(other.c_)) { other.pool_ = nullptr; }
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        SqlConnection* operator->() { return c_.get(); }
        SqlConnection& operator*() { return *c_; }
        // A connection that failed mid-use is dropped and replaced by a new one on next use.
        void Discard() { c_.reset(); }
        bool valid() const { return c_ != nullptr; }

      private:
        ConnectionPool* pool_;
        std::unique_ptr<SqlConnection> c_;
    };

    // An idle connection that is still healthy, or a new one.
    Lease Take();
    // Drops every idle connection: after one turned out dead, the others (from before the same database
    // restart) most likely are too.
    void DropIdle();

  private:
    void Give(std::unique_ptr<SqlConnection> c);
    Factory factory_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
    int outstanding_ = 0;
    int size_;
};

}  // namespace tolvane::server
