#include "core/batch_writer.h"

#include <cstdio>
#include <shared_mutex>

namespace tolvane::server {

BatchWriter::BatchWriter(Store& store, CountBook& counts, int threads, std::size_t maxBatch,
                         std::size_t maxQueued)
    : store_(store), counts_(counts), maxBatch_(maxBatch < 1 ? 1 : maxBatch), maxQueued_(maxQueued) {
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
}

void BatchWriter::Submit(WriteOp op, Done done) {
    {
        std::unique_lock lock(mutex_);
        if (queue_.size() >= maxQueued_) {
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
            // Whatever arrived while the previous batch was syncing goes into this one.
            while (!queue_.empty() && batch.size() < maxBatch_) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        Commit(batch);
        batch.clear();
    }
}

void BatchWriter::Commit(std::vector<Pending>& batch) {
    std::vector<WriteOp> ops;
    ops.reserve(batch.size());
    for (auto& p : batch) ops.push_back(std::move(p.op));
    std::vector<std::optional<WriteOutcome>> outcomes(batch.size());
    try {
        std::shared_lock gate(counts_.gate());
        auto done = store_.CommitBatch(ops);
        std::vector<const Participation*> saved;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            outcomes[i] = done.at(i);
            if (done[i] == WriteOutcome::Saved) saved.push_back(&std::get<Participation>(ops[i]));
        }
        counts_.Add(saved);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvane-server: a batch of %zu writes failed: %s\n", batch.size(), e.what());
        std::fill(outcomes.begin(), outcomes.end(), std::nullopt);
    }
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i].done(outcomes[i]);
}

}  // namespace tolvane::server
