// Gathers writes from all request threads and commits them in batches, one transaction per batch, so that
// thousands of durable participations per second cost a few disk syncs. Each write's completion runs only
// once its batch is durable (or has failed).
//
// Two stages: the writer threads commit, and syncer threads make what they committed durable (one sync for
// all the batches committed since the last began) and run the completions. So the next batch is written
// while the last one is synced, a commit need not wait for the end of a sync that began before it, and the
// hand-back of the replies never holds up a commit.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/count_book.h"
#include "core/failure_log.h"
#include "metrics/metrics.h"
#include "store/store.h"

namespace tolvane::server {

// What the writer measures while the server is watched: each commit's time in the store and its number
// of writes, and each sync's time.
struct WriterMetrics {
    metrics::Histogram commitSeconds{metrics::LatencyBounds(), 1e9};
    metrics::Histogram syncSeconds{metrics::LatencyBounds(), 1e9};
    metrics::Histogram batchSize{
        {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536}, 1};
};

// Locks: mutex_ guards the queue and broken_, syncMutex_ the committed batches. Each is held alone, never
// across a commit, a sync or a completion: a commit holds only the counts' gate (shared, see CountBook)
// and what the store takes below it, and the completions run with no lock of the writer held.
class BatchWriter {
  public:
    // nullopt: the store failed and nothing of the batch was kept.
    using Done = std::function<void(std::optional<WriteOutcome>)>;

    // threads: how many batches may commit at once (1 for SQLite, which has one writer anyway).
    // maxQueued: writes that may wait; past it a write fails at once, so that a stalled store does not
    // fill the memory with the retries of clients that were answered 503.
    // lostWrite runs once, on a syncer thread, when a sync fails. metrics, when given, must outlive the
    // writer.
    BatchWriter(Store& store, CountBook& counts, int threads, std::size_t maxBatch,
                std::size_t maxQueued = 100000, std::function<void()> lostWrite = {},
                WriterMetrics* metrics = nullptr);
    // Commits what is queued, then stops.
    ~BatchWriter();
    // The same, while those whose writes are queued still exist: their completions run now. Later writes
    // are not committed.
    void Stop();

    // Thread-safe. done runs on a syncer thread (or at once when the queue is full or the store has
    // failed to sync); it must not block.
    void Submit(WriteOp op, Done done);

    // Why writes are not being taken now, for the health check: "" while they are. Thread-safe and cheap
    // (no store call): it tells what the last commit met, so a store that failed while no write came is
    // found at the next write (the housekeeper writes every minute).
    std::string Trouble();
    // Writes queued and not yet taken into a batch. Thread-safe.
    std::size_t Waiting();

  private:
    struct Pending {
        WriteOp op;
        Done done;
    };
    struct Committed {
        std::vector<Pending> batch;
        std::vector<std::optional<WriteOutcome>> outcomes;
    };
    enum class Synced { Yes, Lost, LostFirst, Stopping };
    void Loop();
    void SyncLoop();
    // Syncs what was committed, trying again while the store cannot sync for now.
    Synced SyncCommitted();
    std::vector<std::optional<WriteOutcome>> Commit(std::vector<Pending>& batch);

    Store& store_;
    CountBook& counts_;
    const std::size_t maxBatch_;
    const std::size_t maxQueued_;
    const std::function<void()> lostWrite_;
    WriterMetrics* const metrics_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending> queue_;
    bool stopping_ = false;
    // Once a sync has failed, nothing committed can be trusted to be on the disk: every later write fails
    // until the server is restarted (and reads what the disk really holds).
    bool broken_ = false;
    FailureLog failures_{"batches"};
    std::vector<std::thread> threads_;

    std::mutex syncMutex_;
    std::condition_variable syncWake_;
    std::vector<Committed> committed_;
    bool syncStopping_ = false;
    std::vector<std::thread> syncers_;
};

}  // namespace tolvane::server
