// What must hold when things go wrong or when there is more than one server: a kill -9 in the middle of a
// burst loses no acknowledged participation, and servers sharing one PostgreSQL agree within seconds.
#include <atomic>
#include <csignal>
#include <mutex>
#include <set>

#include "server_fixture.h"

namespace tolvane::test {
namespace {

using DurabilityTest = ServerTest;

// Runs body(t) on each thread and returns only when all have finished, so the body may capture the
// caller's locals by reference. A failed ASSERT inside the body ends that thread's call only.
void InParallel(int threads, const std::function<void(int)>& body) {
    std::vector<std::thread> all;
    for (int t = 0; t < threads; ++t) all.emplace_back(body, t);
    for (auto& t : all) t.join();
}

TEST_P(DurabilityTest, KillDuringABurstLosesNoAcknowledgedParticipation) {
    Start({"--new-users-per-hour", "0"});
    constexpr int kThreads = 16, kPerThread = 80;
    auto id = [](int t, int i) { return "B" + std::to_string(t) + "x" + std::to_string(i); };
    // All 16 x 80 = 1280 users are registered before the burst, so the kill can only hit
    // participations.
    InParallel(kThreads, [&](int t) {
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(Register(id(t, i)), "saved");
    });

    std::mutex mutex;
    std::set<std::string> acknowledged;
    std::atomic<int> acks{0};
    std::atomic<bool> done{false};
    // Strikes after a quarter of the burst, 320 acknowledgements. The done flag lets the thread
    // end if fewer ever arrive; without it the join below would hang.
    std::thread killer([&] {
        while (acks.load() < kThreads * kPerThread / 4 && !done) std::this_thread::yield();
        server_->Kill(SIGKILL);
    });
    InParallel(kThreads, [&](int t) {
        for (int i = 0; i < kPerThread; ++i) {
            auto r =
                Post(port(), "/tolvane/manif_confirm.php",
                     {{"idUser", id(t, i)}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}});
            if (r.status == 0) return;  // the server is gone
            // Only a reply that reached the client counts. A participation stored just before the
            // kill, its reply lost, stays out of this set.
            if (r.body == "saved") {
                std::lock_guard lock(mutex);
                acknowledged.insert(id(t, i));
                ++acks;
            }
        }
    });
    done = true;
    killer.join();
    ASSERT_GE(acknowledged.size(), static_cast<std::size_t>(kThreads * kPerThread / 4));

    Start();
    // Read before the loop below, whose Confirm calls add the participations that were not stored
    // and so change the count.
    const std::string count = Count("France", "Lyon");
    int stored = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPerThread; ++i) {
            // Confirming again serves as a probe: "alreadysaved" means the row survived the kill.
            // If 333 survived and 330 of them were acknowledged, the count must be "333|333".
            const std::string again = Confirm(id(t, i), "France", "Lyon");
            if (acknowledged.count(id(t, i))) {
                EXPECT_EQ(again, "alreadysaved") << id(t, i);
            }
            if (again == "alreadysaved") ++stored;
        }
    // The counts read back at start agree with the participations stored, acknowledged or not.
    EXPECT_EQ(count, std::to_string(stored) + "|" + std::to_string(stored));
}

TEST_P(DurabilityTest, ServersOnOneDatabaseConverge) {
    if (GetParam() != StoreKind::Postgres)
        GTEST_SKIP() << "several servers share a PostgreSQL, not a SQLite file";
    Start();
    auto other = std::make_unique<StoreServer>(*store_, std::vector<std::string>{"--today", kToday});
    auto countOn = [&](int p) {
        return Post(p, "/tolvane/manif_number.php",
                    {{"idCountry", "France"}, {"idCity", "Lille"}, {"idDate", kToday}})
            .body;
    };
    auto waitFor = [&](int p, const std::string& expected) {
        std::string got;
        for (int i = 0; i < 200 && (got = countOn(p)) != expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return got;
    };
    ASSERT_EQ(Register("M1"), "saved");
    ASSERT_EQ(Confirm("M1", "France", "Lille"), "saved");
    EXPECT_EQ(waitFor(other->port(), "1|1"), "1|1");
    auto onOther = [&](const std::string& script, const Fields& f) {
        return Post(other->port(), "/tolvane/" + script, f).body;
    };
    EXPECT_EQ(onOther("manif_confirm.php",
                      {{"idUser", "M1"}, {"idCountry", "France"}, {"idCity", "Lille"}, {"idDate", kToday}}),
              "alreadysaved");
    EXPECT_EQ(onOther("manif_add.php", {{"idUser", "M2"}, {"idCountry", "France"}}), "saved");
    EXPECT_EQ(onOther("manif_confirm.php",
                      {{"idUser", "M2"}, {"idCountry", "France"}, {"idCity", "Lille"}, {"idDate", kToday}}),
              "saved");
    EXPECT_EQ(waitFor(port(), "2|2"), "2|2");
    EXPECT_EQ(countOn(other->port()), "2|2");
}

// Runs each test once per store; the convergence test skips itself on any store but PostgreSQL.
TOLVANE_ON_BOTH_STORES(DurabilityTest);

}  // namespace
}  // namespace tolvane::test
