// The store written once in the SQL that SQLite and PostgreSQL share, over a pool of connections.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "store/id_set.h"
#include "store/sql.h"
#include "store/store.h"

namespace tolvane::server {

class SqlStore final : public Store {
  public:
    // Applies the embedded migrations that the database lacks before returning. Throws StoreError.
    // syncLog, when given, makes the commits of CommitBatchBeforeSync durable; without it they are
    // durable at once. claimParticipations, when given, means that the database does not keep the
    // once-per-day rule itself (its participations have no key) and that the store keeps it in memory;
    // it is called each time the store reads who took part (first at the first participation), must
    // succeed again for the store that holds the claim, and throws StoreError when another store on the
    // same database holds it.
    SqlStore(ConnectionPool::Factory factory, int poolSize, std::string description,
             std::function<void()> syncLog = {}, std::function<void()> claimParticipations = {});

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
    ~SqlStore() override;

  private:
    void Migrate();
    std::vector<WriteOutcome> Apply(std::span<const WriteOp> ops, bool syncCommit);
    // The batch's transaction, its rows written in order.
    std::vector<WriteOutcome> ApplyInTransaction(std::span<const WriteOp> ops,
                                                 const std::vector<std::size_t>& order, bool participations,
                                                 bool syncCommit);
    // One statement on a pooled connection, outside any transaction; a connection that failed is dropped.
    SqlRows ReadOnce(const SqlStatement& statement, std::initializer_list<SqlParam> params);
    // Runs body inside one write transaction; rolls back and drops the connection on failure.
    template <typename Body>
    auto InTransaction(Body&& body, bool syncCommit = true);

    ConnectionPool pool_;
    std::string description_;
    std::function<void()> syncLog_;

    // Who took part on each open day (ISO day, user ids), read from the database at the first batch of
    // participations and kept in step with it after; dropped after a failed batch, so that it is read
    // again from what the database holds. Used only with claimParticipations. Guarded by bookMutex_,
    // which a batch holds from before its transaction begins to after it ends.
    std::function<void()> claimParticipations_;
    std::mutex bookMutex_;
    std::optional<std::map<std::string, IdSet, std::less<>>> book_;
    std::string forgottenBefore_;  // the links before this day are deleted (ISO; also under bookMutex_)

    // Users known to exist, so that a participation skips the look-up of its user in the index of millions
    // (a fifth of the writer's work): read by a thread of its own from what the database has committed,
    // and handed over (under bookMutex_) once whole. Users are never deleted, so an id in it stays known;
    // an id not in it is looked up as before. Used only with claimParticipations.
    void ReadKnownUsers();
    IdSet knownUsers_;
    std::thread usersReader_;
    std::atomic<bool> stopReading_{false};
};

}  // namespace tolvane::server
