// The writer's two stages: a write is answered only once a sync that began after its commit has returned,
// and after a failed sync nothing more is acknowledged. Then the log of a real SQLite store under a steady
// stream of commits: copied away as it goes, so that it stays bounded, and nothing committed is lost.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "core/batch_writer.h"
#include "empty_store.h"
#include "tests/testkit/machine.h"

namespace tolvane::server {
namespace {

using namespace std::chrono_literals;

// Counts commits and holds every sync until the test lets it go.
class GatedStore final : public EmptyStore {
  public:
    std::vector<WriteOutcome> CommitBatch(std::span<const WriteOp> ops) override {
        std::lock_guard lock(mutex_);
        ++commits_;
        changed_.notify_all();
        return std::vector<WriteOutcome>(ops.size(), WriteOutcome::Saved);
    }
    void Sync() override {
        std::unique_lock lock(mutex_);
        ++syncs_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        if (failing_) throw LostWriteError("input/output error");
        if (notNow_ > 0) {
            --notNow_;
            throw StoreError("too many open files");
        }
    }

    // failing: the disk loses the writes; notNow: so many syncs cannot run, then they can.
    void Open(bool failing, int notNow = 0) {
        std::lock_guard lock(mutex_);
        open_ = true;
        failing_ = failing;
        notNow_ = notNow;
        changed_.notify_all();
    }
    // Waits (up to a few seconds) until what() holds; returns whether it did.
    bool WaitFor(const std::function<bool(int commits, int syncs)>& what) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return what(commits_, syncs_); });
    }
    int commits() {
        std::lock_guard lock(mutex_);
        return commits_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int commits_ = 0, syncs_ = 0;
    bool open_ = false, failing_ = false;
    int notNow_ = 0;
};

// What a completion was called with, once it is.
struct Answer {
    std::mutex mutex;
    std::condition_variable came;
    bool done = false;
    std::optional<WriteOutcome> outcome;

    BatchWriter::Done Callback() {
        return [this](std::optional<WriteOutcome> o) {
            std::lock_guard lock(mutex);
            done = true;
            outcome = o;
            came.notify_all();
        };
    }
    bool Wait() {
        std::unique_lock lock(mutex);
        return came.wait_for(lock, 5s, [&] { return done; });
    }
    bool Done() {
        std::lock_guard lock(mutex);
        return done;
    }
};

Participation Someone(int i) { return {"u" + std::to_string(i), "France", "Paris", Day{2030, 6, 15}}; }

TEST(BatchWriter, AnswersOnlyAfterTheSyncAndWritesTheNextBatchMeanwhile) {
    GatedStore store;
    CountBook counts;
    BatchWriter writer(store, counts, 1, 16);
    Answer first, second;
    writer.Submit(Someone(1), first.Callback());
    ASSERT_TRUE(store.WaitFor([](int commits, int syncs) { return commits == 1 && syncs >= 1; }));
    // Committed and counted, but not answered while its sync is out.
    EXPECT_EQ(counts.Get("France", "Paris", Day{2030, 6, 15}).city, 1);
    writer.Submit(Someone(2), second.Callback());
    ASSERT_TRUE(store.WaitFor([](int commits, int) { return commits == 2; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(first.Done());
    EXPECT_FALSE(second.Done());

    store.Open(false);
    ASSERT_TRUE(first.Wait());
    ASSERT_TRUE(second.Wait());
    EXPECT_EQ(first.outcome, WriteOutcome::Saved);
    EXPECT_EQ(second.outcome, WriteOutcome::Saved);
}

TEST(BatchWriter, AfterAFailedSyncNothingMoreIsAcknowledged) {
    GatedStore store;
    CountBook counts;
    std::atomic<int> told{0};
    BatchWriter writer(store, counts, 1, 16, 100, [&] { ++told; });
    Answer first, later;
    writer.Submit(Someone(1), first.Callback());
    store.Open(true);
    ASSERT_TRUE(first.Wait());
    EXPECT_EQ(first.outcome, std::nullopt);  // committed, but the disk did not confirm it

    writer.Submit(Someone(2), later.Callback());
    ASSERT_TRUE(later.Wait());
    EXPECT_EQ(later.outcome, std::nullopt);
    EXPECT_EQ(store.commits(), 1);
    // The server is told once (and stops), after the answers.
    for (int i = 0; i < 500 && told == 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(told, 1);
}

TEST(BatchWriter, ASyncThatCannotRunForNowIsTriedAgain) {
    GatedStore store;
    CountBook counts;
    std::atomic<int> told{0};
    BatchWriter writer(store, counts, 1, 16, 100, [&] { ++told; });
    Answer first;
    writer.Submit(Someone(1), first.Callback());
    store.Open(false, 3);
    ASSERT_TRUE(first.Wait());
    EXPECT_EQ(first.outcome, WriteOutcome::Saved);
    EXPECT_TRUE(store.WaitFor([](int, int syncs) { return syncs >= 4; }));
    EXPECT_EQ(told, 0);  // nothing was lost: the server goes on
}

std::int64_t FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// Every commit fails while the disk is full.
class FullDiskStore final : public EmptyStore {
  public:
    std::vector<WriteOutcome> CommitBatch(std::span<const WriteOp> ops) override {
        if (full) throw StoreError("database or disk is full");
        return std::vector<WriteOutcome>(ops.size(), WriteOutcome::Saved);
    }
    void Sync() override {}
    std::atomic<bool> full{true};
};

TEST(BatchWriter, AFailingStoreIsLoggedOnceAndAgainWhenItRecovers) {
    FullDiskStore store;
    CountBook counts;
    testing::internal::CaptureStderr();
    {
        BatchWriter writer(store, counts, 1, 16);
        for (int i = 0; i < 40; ++i) {  // one at a time: a batch each
            Answer a;
            writer.Submit(Someone(i), a.Callback());
            ASSERT_TRUE(a.Wait());
            EXPECT_EQ(a.outcome, std::nullopt);
        }
        store.full = false;
        Answer ok;
        writer.Submit(Someone(100), ok.Callback());
        ASSERT_TRUE(ok.Wait());
        EXPECT_EQ(ok.outcome, WriteOutcome::Saved);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tolvane-server: a batch of 1 writes failed: database or disk is full\n"
              "tolvane-server: batches succeed again (39 more failed before; the last: database or disk is "
              "full)\n");
}

TEST(FailureLog, SaysAFailureOnceThenHowManyMoreOnceAPeriod) {
    FailureLog log("batches", 60s);
    const FailureLog::Clock::time_point t0{};
    struct Step {
        int second;
        bool fails;
        std::optional<std::string> line;
    };
    const Step steps[] = {
        {0, true, "first"},
        {1, true, std::nullopt},
        {59, true, std::nullopt},
        {60, true, "3 more batches failed since the last line (the last: why 60)"},
        {61, true, std::nullopt},
        {62, false, "batches succeed again (1 more failed before; the last: why 61)"},
        {63, false, std::nullopt},
        {64, true, "first"},  // a new run of failures is said again at once
        {65, false, "batches succeed again"},
    };
    for (const auto& step : steps) {
        const auto now = t0 + std::chrono::seconds(step.second);
        const auto line =
            step.fails ? log.Failed("first", "why " + std::to_string(step.second), now) : log.Succeeded();
        EXPECT_EQ(line, step.line) << "at second " << step.second;
    }
}

TEST(SqliteLog, StaysBoundedUnderSteadyCommitsAndLosesNothing) {
    const std::string dir = test::TempDir("tolvane-writer-");
    const std::string log = dir + "/tolvane.db-wal";
    constexpr int kBatches = 200, kPerBatch = 100;
    // Each message fills most of a 4 KiB page: 80 MB of log if it were never copied into the database.
    const std::string message(3000, 'm');
    std::int64_t largest = 0;
    {
        auto store = OpenStore("", dir, 3);
        for (int b = 0; b < kBatches; ++b) {
            std::vector<WriteOp> ops;
            for (int i = 0; i < kPerBatch; ++i) ops.push_back(ContactMessage{b, "a@b.example", "s", message});
            ops.push_back(NewUser{"user" + std::to_string(b), "France", "", 0, 0});
            store->CommitBatchBeforeSync(ops);
            store->Sync();
            largest = std::max(largest, FileSize(log));
        }
    }
    // Never more than about 8,000 pages of 4 KiB, what a commit copies itself if the copying thread lags.
    EXPECT_LT(largest, 40 << 20);

    auto store = OpenStore("", dir, 1);
    EXPECT_EQ(store->ReadContacts(kBatches * kPerBatch + 1, 0).size(), std::size_t{kBatches * kPerBatch});
    for (int b : {0, kBatches / 2, kBatches - 1}) {
        const std::vector<WriteOp> again{NewUser{"user" + std::to_string(b), "France", "", 0, 0}};
        EXPECT_EQ(store->CommitBatch(again).at(0), WriteOutcome::UserExisted) << b;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tolvane::server
