// The store written once in the SQL that SQLite and PostgreSQL share, over a pool of connections.
#pragma once

#include <atomic>
#include <chrono>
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

// Who keeps the once-per-day rule of participations. Chosen where the store is opened, by what the
// database's participations table is.
class OncePerDay {
  public:
    // The table's key (PostgreSQL): the database refuses a second participation of a user on a day,
    // whichever of the servers sharing it sends it.
    static OncePerDay ByKey() { return OncePerDay(false, {}); }
    // This store's memory, for a table without a key (SQLite's, kept in arrival order so that a
    // participation is appended): who took part on each open day is read from the database at the first
    // batch of participations and kept in step after. That holds only while this store is the one writer
    // of participations: claim is called each time the store reads who took part, must succeed again for
    // the store that holds the claim, and throws StoreError when another store on the database holds it
    // (empty: nothing else can write to the database).
    static OncePerDay InMemory(std::function<void()> claim) { return OncePerDay(true, std::move(claim)); }

    bool inMemory() const { return inMemory_; }
    void Claim() const {
        if (claim_) claim_();
    }

  private:
    OncePerDay(bool inMemory, std::function<void()> claim) : inMemory_(inMemory), claim_(std::move(claim)) {}
    bool inMemory_;
    std::function<void()> claim_;
};

// Who took part on each open day: ISO day to user ids.
using DayUsers = std::map<std::string, IdSet, std::less<>>;

// Locks: with the rule in memory, a batch holds bookMutex_ from before its transaction begins to after it
// ends, so batches commit one at a time (SQLite has one writer anyway), and it takes its connection from
// the pool inside it; the pool's lock is held only while a connection is handed out or back. The known
// users' reader takes bookMutex_ only to hand over what it read, holding no connection then. A batch
// comes with the counts' gate held (see BatchWriter), which goes before both.
class SqlStore final : public Store {
  public:
    // Applies the embedded migrations that the database lacks before returning, unless migrate is false
    // (a streaming replica, which takes the schema from its primary and refuses every write). Throws
    // StoreError.
    // syncLog, when given, makes the commits of CommitBatchBeforeSync durable; without it they are
    // durable at once. A transaction that could not begin (the database restarting) is tried again on new
    // connections for retryFor: a write's reply waits about that long.
    SqlStore(ConnectionPool::Factory factory, int poolSize, std::string description, OncePerDay oncePerDay,
             std::function<void()> syncLog = {}, std::chrono::milliseconds retryFor = {},
             bool migrate = true);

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
    std::optional<std::uint64_t> SizeBytes() override;
    ~SqlStore() override;

    // PostgreSQL only: how far the database's write-ahead log goes, as a number that grows with it (its
    // LSN): on a primary what it has on disk, on a streaming replica what it has replayed.
    struct LogPosition {
        bool replica = false;
        std::uint64_t at = 0;
    };
    LogPosition Log();

  private:
    void Migrate();
    std::vector<WriteOutcome> Apply(std::span<const WriteOp> ops, bool syncCommit);
    // Closes the days before f's first open day, then deletes what they no longer need.
    void ForgetBefore(const Forget& f);
    // The batch's transaction, its rows written in order.
    std::vector<WriteOutcome> ApplyInTransaction(std::span<const WriteOp> ops,
                                                 const std::vector<std::size_t>& order, bool participations,
                                                 bool syncCommit);
    // Fills book_ from the database, taking the claim first.
    void ReadBook(SqlConnection& c, const std::string& closedBefore);
    // One statement on a pooled connection, outside any transaction; a connection that failed is dropped.
    SqlRows ReadOnce(const SqlStatement& statement, std::initializer_list<SqlParam> params);
    // Runs body inside one write transaction; rolls back and drops the connection on failure.
    template <typename Body>
    auto InTransaction(Body&& body, bool syncCommit = true);

    ConnectionPool pool_;
    std::string description_;
    std::function<void()> syncLog_;
    const std::chrono::milliseconds retryFor_;
    const bool retryBeforeCommit_;

    // Who took part on each open day, read from the database at the first batch of participations and kept
    // in step with it after; dropped after a failed batch, so that it is read again from what the database
    // holds. Used only when the rule is kept in memory. Guarded by bookMutex_, which a batch holds from
    // before its transaction begins to after it ends.
    const OncePerDay oncePerDay_;
    std::mutex bookMutex_;
    std::optional<DayUsers> book_;
    std::string forgottenBefore_;  // the links before this day are deleted (ISO; also under bookMutex_)
    // Housekeeping, under forgetMutex_ (taken after bookMutex_, before the pool's lock).
    std::mutex forgetMutex_;
    std::string usersSeenTo_;  // the users were seen and deleted when this day was the first open one
    bool scrubDue_ = false;    // rows were deleted whose bytes the files may still hold

    // Users known to exist, so that a participation skips the look-up of its user in the index of millions
    // (a fifth of the writer's work): read by a thread of its own from what the database has committed,
    // and handed over (under bookMutex_) once whole. An id not in it is looked up as before. Deleting
    // users empties it and counts a generation up (under bookMutex_); a reading begun before hands nothing
    // over, and the next batch reads it again. Used only when the rule is kept in memory.
    void ReadKnownUsers(std::uint64_t generation);
    void ForgetKnownUsers();
    IdSet knownUsers_;
    std::uint64_t usersGeneration_ = 0, readGeneration_ = 0;
    std::thread usersReader_;
    std::atomic<bool> usersRead_{false};  // the reader has ended
    std::atomic<bool> stopReading_{false};
};

}  // namespace tolvane::server
