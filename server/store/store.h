// The one storage interface of the server. SQLite and PostgreSQL both sit behind it; nothing above this
// header knows which one is in use.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/records.h"

namespace tolvane::server {

// A failure of the database itself (unreachable, disk full, damaged file). Never caused by input.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The disk reported that a write did not reach it: what was committed before may be gone, whatever a later
// sync says.
class LostWriteError : public StoreError {
  public:
    using StoreError::StoreError;
};

struct DayRange {
    Day first;
    Day last;
};

// What the refresh reads: the store itself, or a streaming replica of it. Every method may be called from
// any thread and throws StoreError.
class StoreReader {
  public:
    virtual ~StoreReader() = default;
    // Stored counts per (country, day, city), all of them or only the days in the range.
    virtual std::vector<CountRow> LoadCounts(std::optional<DayRange> range) = 0;
    virtual PublishedData LoadPublished() = 0;
};

// Every method may be called from any thread; each call uses a connection of its own.
class Store : public StoreReader {
  public:
    // Applies all ops in one transaction, all or nothing, and adds the saved participations to the stored
    // counts in the same transaction. When it returns, the batch is durable. outcomes[i] answers ops[i].
    // Throws StoreError when the transaction could not be committed; then nothing of the batch is kept,
    // except a Forget's work: it runs first, in transactions of its own, and may be done again.
    virtual std::vector<WriteOutcome> CommitBatch(std::span<const WriteOp> ops) = 0;
    // The same, except that the batch may still be on its way to the disk when this returns (it is visible
    // at once): it is durable once a Sync that began after this returned has returned. Lets the next batch
    // be written while the last one is being synced. By default the commit is durable at once.
    virtual std::vector<WriteOutcome> CommitBatchBeforeSync(std::span<const WriteOp> ops) {
        return CommitBatch(ops);
    }
    // Makes every batch committed before this call durable. Throws LostWriteError when the disk failed a
    // write, and StoreError when it could not sync for now (out of descriptors, say): nothing is known
    // lost then, and a later Sync may succeed.
    virtual void Sync() {}

    // Returns false when the change found nothing to change (adding what is there, removing what is not).
    virtual bool Publish(const AdminChange& change) = 0;

    // The latest contact messages, newest first. Those not handed over yet count as handed over now: an
    // admin has read them, and they are deleted some days later.
    virtual std::vector<ContactMessage> ReadContacts(int limit, std::int64_t now) = 0;

    // The mail queue is the stored messages not yet handed over, so it survives a restart.
    // The oldest such message that no mailer holds, now held until holdUntil; nullopt when there is none.
    virtual std::optional<ContactMessage> ClaimUnmailed(std::int64_t now, std::int64_t holdUntil) = 0;
    // The message was mailed.
    virtual void MarkMailed(std::int64_t id, std::int64_t now) = 0;

    // For the start-up log line: "sqlite /path" or "postgresql host:port/db" (never a password).
    virtual std::string Describe() const = 0;

    // The bytes the database takes: SQLite's pages in use and free ones (its write-ahead log not
    // counted), PostgreSQL's database with its indexes. nullopt for a store without a size. Throws
    // StoreError.
    virtual std::optional<std::uint64_t> SizeBytes() { return std::nullopt; }
};

// Opens the store named by url: "postgresql://…" (or "postgres://…") for PostgreSQL, "sqlite:PATH" or a
// plain path for SQLite; an empty url means SQLite in dataDir. Creates or migrates the schema.
// poolSize is the number of connections kept. A transaction that cannot begin (PostgreSQL restarting) is
// tried again on new connections for retryFor. Throws StoreError.
std::unique_ptr<Store> OpenStore(const std::string& url, const std::string& dataDir, int poolSize,
                                 std::chrono::milliseconds retryFor = {});
// True for a url OpenStore opens on PostgreSQL.
bool IsPostgresUrl(std::string_view url);
// Makes the data folder readable by the server's user only (0700): creates it so, or narrows the mode of
// one that is there. Throws StoreError when it cannot, or when the folder is not the user's.
void MakeDataFolder(const std::string& dataDir);

// The SQLite file a url names ("sqlite:PATH", a plain path, or "" for dataDir's own); "" for PostgreSQL.
std::string SqlitePath(const std::string& url, const std::string& dataDir);
// Copies the SQLite store at from into a new file to (0600), through SQLite's online backup: one read
// transaction, so the copy is the store as it was at one moment, and the server writing to it meanwhile
// is not held up. The copy is checked and made durable before it takes its name. Refuses a to that
// exists. Throws StoreError.
void BackupSqlite(const std::string& from, const std::string& to);
// Puts the backup from in the place of the SQLite store to, which must not exist yet: refuses while
// anything has to open, and a from that is damaged or not a store of this server's schema (or of a later
// one). An older schema is brought up to date when the store is next opened. Throws StoreError.
void RestoreSqlite(const std::string& from, const std::string& to);

}  // namespace tolvane::server
