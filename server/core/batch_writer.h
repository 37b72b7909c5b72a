// Gathers writes from all request threads and commits them in batches, one transaction per batch, so that
// thousands of durable participations per second cost a few disk syncs. Each write's completion runs only
// after its batch has committed (or failed).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/count_book.h"
#include "store/store.h"

namespace tolvane::server {

class BatchWriter {
  public:
    // nullopt: the store failed and nothing of the batch was kept.
    using Done = std::function<void(std::optional<WriteOutcome>)>;

    // threads: how many batches may commit at once (1 for SQLite, which has one writer anyway).
    // maxQueued: writes that may wait; past it a write fails at once, so that a stalled store does not
    // fill the memory with the retries of clients that were answered 503.
    BatchWriter(Store& store, CountBook& counts, int threads, std::size_t maxBatch,
                std::size_t maxQueued = 100000);
    // Commits what is queued, then stops.
    ~BatchWriter();
    // The same, while those whose writes are queued still exist: their completions run now. Later writes
    // are not committed.
    void Stop();

    // Thread-safe. done runs on a writer thread (or at once when the queue is full); it must not block.
    void Submit(WriteOp op, Done done);

  private:
    struct Pending {
        WriteOp op;
        Done done;
    };
    void Loop();
    void Commit(std::vector<Pending>& batch);

    Store& store_;
    CountBook& counts_;
    const std::size_t maxBatch_;
    const std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tolvane::server
