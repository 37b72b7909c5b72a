// The store written once in the SQL that SQLite and PostgreSQL share, over a pool of connections.
#pragma once

#include <string>

#include "store/sql.h"
#include "store/store.h"

namespace tolvane::server {

class SqlStore final : public Store {
  public:
    // Applies the embedded migrations that the database lacks before returning. Throws StoreError.
    // syncLog, when given, makes the commits of CommitBatchBeforeSync durable; without it they are
    // durable at once.
    SqlStore(ConnectionPool::Factory factory, int poolSize, std::string description,
             std::function<void()> syncLog = {});

    std::vector<WriteOutcome> CommitBatch(std::span<const WriteOp> ops) override;
    std::vector<WriteOutcome> CommitBatchBeforeSync(std::span<const WriteOp> ops) override;
    void Sync() override;
    std::vector<CountRow> LoadCounts(std::optional<DayRange> range) override;
    PublishedData LoadPublished() override;
    bool Publish(const AdminChange& change) override;
    std::vector<ContactMessage> ReadContacts(int limit, std::int64_t now) override;
    std::optional<ContactMessage> ClaimUnmailed(std::int64_t now, std::int64_t holdUntil) override;
    void MarkMailed(std::int64_t id, std::int64_t now) override;
    std::string Describe() const override { return description_; }

  private:
    void Migrate();
    std::vector<WriteOutcome> Apply(std::span<const WriteOp> ops, bool syncCommit);
    // Runs body inside one write transaction; rolls back and drops the connection on failure.
    template <typename Body>
    auto InTransaction(Body&& body, bool syncCommit = true);

    ConnectionPool pool_;
    std::string description_;
    std::function<void()> syncLog_;
};

}  // namespace tolvane::server
