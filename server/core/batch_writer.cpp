#include "core/batch_writer.h"

#include <chrono>
#include <cstdio>
#include <shared_mutex>

namespace tolvane::server {

BatchWriter::BatchWriter(Store& store, CountBook& counts, int threads, std::size_t maxBatch,
                         std::size_t maxQueued, std::function<void()> lostWrite, WriterMetrics* metrics)
    : store_(store),
      counts_(counts),
      maxBatch_(maxBatch < 1 ? 1 : maxBatch),
      maxQueued_(maxQueued),
      lostWrite_(std::move(lostWrite)),
      metrics_(metrics) {
    // Disks take a few syncs at once about as fast as one.
    for (int i = 0; i < 3; ++i) syncers_.emplace_back([this] { SyncLoop(); });
    for (int i = 0; i < (threads < 1 ? 1 : threads); ++i) threads_.emplace_back([this] { Loop(); });
}

BatchWriter::~BatchWriter() { Stop(); }

void BatchWriter::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
    threads_.clear();
    {
        std::lock_guard lock(syncMutex_);
        syncStopping_ = true;
    }
    syncWake_.notify_all();
    for (auto& t : syncers_) t.join();
    syncers_.clear();
}

void BatchWriter::Submit(WriteOp op, Done done) {
    {
        std::unique_lock lock(mutex_);
        if (queue_.size() >= maxQueued_ || broken_) {
            lock.unlock();
            return done(std::nullopt);
        }
        queue_.push_back({std::move(op), std::move(done)});
    }
    wake_.notify_one();
}

void BatchWriter::Loop() {
    std::vector<Pending> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left to commit
            // Whatever arrived while the previous batch was being written goes into this one.
            while (!queue_.empty() && batch.size() < maxBatch_) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        auto outcomes = Commit(batch);
        {
            std::lock_guard lock(syncMutex_);
            committed_.push_back({std::move(batch), std::move(outcomes)});
        }
        syncWake_.notify_one();
        batch.clear();
    }
}

void BatchWriter::SyncLoop() {
    std::vector<Committed> synced;
    for (;;) {
        {
            std::unique_lock lock(syncMutex_);
            syncWake_.wait(lock, [&] { return syncStopping_ || !committed_.empty(); });
            if (committed_.empty()) return;
            synced.swap(committed_);
        }
        const Synced how = SyncCommitted();
        bool durable;
        {
            // A sync that failed on another thread may have lost what this one's commits build on.
            std::lock_guard lock(mutex_);
            durable = how == Synced::Yes && !broken_;
        }
        for (auto& c : synced)
            for (std::size_t i = 0; i < c.batch.size(); ++i)
                c.batch[i].done(durable ? c.outcomes[i] : std::nullopt);
        synced.clear();
        if (how == Synced::LostFirst && lostWrite_) lostWrite_();
    }
}

BatchWriter::Synced BatchWriter::SyncCommitted() {
    for (bool told = false;;) {
        try {
            const auto start = std::chrono::steady_clock::now();
            store_.Sync();
            if (metrics_) metrics_->syncSeconds.Observe(metrics::NanosecondsSince(start));
            return Synced::Yes;
        } catch (const LostWriteError& e) {
            std::fprintf(stderr,
                         "tolvane-server: the disk did not confirm a write (%s); no further write is taken "
                         "until the server is restarted\n",
                         e.what());
            std::lock_guard lock(mutex_);
            const bool first = !broken_;
            broken_ = true;
            return first ? Synced::LostFirst : Synced::Lost;
        } catch (const std::exception& e) {
            // Nothing is lost: the sync could not run (no descriptor left, say). The batches wait, and their
            // requests get the reply deadline's 503 if that takes long.
            if (!told)
                std::fprintf(stderr, "tolvane-server: cannot sync for now (%s); trying again\n", e.what());
            told = true;
            std::unique_lock lock(syncMutex_);
            if (syncWake_.wait_for(lock, std::chrono::milliseconds(20), [&] { return syncStopping_; }))
                return Synced::Stopping;  // these commits stay unconfirmed
        }
    }
}

std::vector<std::optional<WriteOutcome>> BatchWriter::Commit(std::vector<Pending>& batch) {
    std::vector<WriteOp> ops;
    ops.reserve(batch.size());
    for (auto& p : batch) ops.push_back(std::move(p.op));
    std::vector<std::optional<WriteOutcome>> outcomes(batch.size());
    {
        std::lock_guard lock(mutex_);
        if (broken_) return outcomes;
    }
    try {
        // The counts take the batch as soon as it is committed, a moment before it is durable: the
        // refresh reads it from the store as well, and the two must agree.
        std::shared_lock gate(counts_.gate());
        const auto start = std::chrono::steady_clock::now();
        auto done = store_.CommitBatchBeforeSync(ops);
        if (metrics_) {
            metrics_->commitSeconds.Observe(metrics::NanosecondsSince(start));
            metrics_->batchSize.Observe(ops.size());
        }
        std::vector<const Participation*> saved;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            outcomes[i] = done.at(i);
            if (done[i] == WriteOutcome::Saved) saved.push_back(&std::get<Participation>(ops[i]));
        }
        counts_.Add(saved);
        if (auto line = failures_.Succeeded()) std::fprintf(stderr, "tolvane-server: %s\n", line->c_str());
    } catch (const std::exception& e) {
        if (auto line =
                failures_.Failed("a batch of " + std::to_string(batch.size()) + " writes failed: " + e.what(),
                                 e.what(), FailureLog::Clock::now()))
            std::fprintf(stderr, "tolvane-server: %s\n", line->c_str());
        std::fill(outcomes.begin(), outcomes.end(), std::nullopt);
    }
    return outcomes;
}

std::string BatchWriter::Trouble() {
    // The store's own message stays in the log: it names files and hosts, and the check is public.
    std::lock_guard lock(mutex_);
    if (broken_) return "a write did not reach the disk; the server takes no write until it is restarted";
    if (failures_.failing()) return "the store did not take the last batch of writes";
    if (queue_.size() >= maxQueued_) return "too many writes are waiting for the store";
    return "";
}

std::size_t BatchWriter::Waiting() {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace tolvane::server
