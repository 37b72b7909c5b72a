// Batches of writes straight on the store: SQLite always, PostgreSQL under script/with-postgres.
// The counts a batch adds, city by city; and participations beside the deletion of old links of users to
// days. Once a day's links are gone, a participation for that day must be refused, or a user counted
// before would be counted again; with several writers on PostgreSQL that must hold whichever transaction
// comes first.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "postgres_url.h"
#include "store/connections.h"
#include "store/store.h"
#include "tests/testkit/machine.h"

namespace tolvane::server {
namespace {

const Day kDay = *Day::FromIso("2030-06-14");
constexpr std::int64_t kRegistered = 1907712000;  // Unix seconds, 00:00 UTC the day after kDay

using test::PostgresUrl;
using test::WithDatabase;

// A store of its own for each test: a SQLite file in a temporary folder, or a new PostgreSQL database.
class ForgetTest : public ::testing::TestWithParam<bool> {  // true: PostgreSQL
  protected:
    void SetUp() override {
        if (GetParam() && PostgresUrl().empty())
            GTEST_SKIP()
                << "TOLVANE_TEST_PG_URL is not set; script/with-postgres runs these cases on PostgreSQL";
        dir_ = test::TempDir("tolvane-forget-");
        if (GetParam()) {
            static int made = 0;
            database_ = "tolvane_forget_" + std::to_string(getpid()) + "_" + std::to_string(made++) + "_" +
                        std::to_string(std::time(nullptr));
            ConnectPostgres(PostgresUrl())->Script("CREATE DATABASE " + database_);
            url_ = WithDatabase(PostgresUrl(), database_);
        }
        store_ = OpenStore(url_, dir_, 3);
        for (const char* id : {"U", "V"})
            ASSERT_EQ(One(NewUser{id, "France", "", 0, kRegistered}), WriteOutcome::UserCreated);
    }

    void TearDown() override {
        store_.reset();
        if (!database_.empty())
            ConnectPostgres(PostgresUrl())->Script("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    WriteOutcome One(WriteOp op) { return store_->CommitBatch({&op, 1}).at(0); }
    WriteOutcome Take(const char* user, Day day) { return One(Participation{user, "France", "Paris", day}); }
    std::int64_t Counted(Day day) {
        std::int64_t n = 0;
        for (const auto& row : store_->LoadCounts(DayRange{day, day})) n += row.n;
        return n;
    }

    // A connection of the test's own, beside the store.
    std::unique_ptr<SqlConnection> Connect() {
        return GetParam() ? ConnectPostgres(url_) : ConnectSqlite(OpenSqliteFile(dir_ + "/tolvane.db"));
    }

    std::string dir_, database_, url_;
    std::unique_ptr<Store> store_;
};

TEST_P(ForgetTest, ABatchAddsTheCountOfEachCityOnceWhateverTheNumberOfCities) {
    // Batches over dozens of cities and two days, with cities counted twice in one batch and a city counted
    // before.
    std::vector<WriteOp> users;
    for (int i = 0; i < 40; ++i)
        users.push_back(NewUser{"P" + std::to_string(i), "France", "", 0, kRegistered});
    store_->CommitBatch(users);
    std::map<std::pair<Day, std::string>, std::int64_t> expected;
    auto commit = [&](const std::vector<Participation>& ps) {
        std::vector<WriteOp> batch(ps.begin(), ps.end());
        for (auto outcome : store_->CommitBatch(batch)) ASSERT_EQ(outcome, WriteOutcome::Saved);
        for (const auto& p : ps) ++expected[{p.day, p.city}];
        std::map<std::pair<Day, std::string>, std::int64_t> stored;
        for (const auto& row : store_->LoadCounts(DayRange{kDay, kDay.Plus(1)})) {
            EXPECT_EQ(row.country, "France");
            stored[{row.day, row.city}] += row.n;
        }
        EXPECT_EQ(stored, expected);
    };
    std::vector<Participation> first{{"V", "France", "Paris", kDay.Plus(1)}};
    for (int i = 0; i < 40; ++i)
        first.push_back({"P" + std::to_string(i), "France", "C" + std::to_string(i % 37), kDay});
    commit(first);
    std::vector<Participation> second{{"U", "France", "C5", kDay}};
    for (int i = 0; i < 20; ++i)
        second.push_back({"P" + std::to_string(i), "France", "C" + std::to_string(i), kDay.Plus(1)});
    commit(second);
}

TEST_P(ForgetTest, AForgottenDayTakesNoParticipationAnyMore) {
    ASSERT_EQ(Take("U", kDay), WriteOutcome::Saved);
    ASSERT_EQ(One(Forget{kDay.Plus(1), 0, 0}), WriteOutcome::Forgotten);
    // A server whose clock is a day behind still forgets up to its own yesterday: nothing comes back.
    ASSERT_EQ(One(Forget{kDay, 0, 0}), WriteOutcome::Forgotten);
    struct Case {
        const char* user;
        int day;  // after kDay
        WriteOutcome expected;
    } cases[] = {
        {"U", 0, WriteOutcome::DayClosed},  // its link is gone: storing it would count U twice
        {"V", 0, WriteOutcome::DayClosed},
        {"U", -1, WriteOutcome::DayClosed},
        {"U", 1, WriteOutcome::Saved},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Take(c.user, kDay.Plus(c.day)), c.expected) << c.user << " " << c.day;
    EXPECT_EQ(Counted(kDay), 1);

    // In one batch with the deletion, a participation for the day it closes is refused as well.
    const WriteOp batch[] = {Participation{"V", "France", "Paris", kDay.Plus(1)}, Forget{kDay.Plus(2), 0, 0}};
    EXPECT_EQ(store_->CommitBatch(batch),
              (std::vector<WriteOutcome>{WriteOutcome::DayClosed, WriteOutcome::Forgotten}));
    EXPECT_EQ(Counted(kDay.Plus(1)), 1);
    // U's link to kDay + 1, made after the first deletions, went with the last one.
    auto watch = Connect();
    EXPECT_EQ(watch->Run({1, "SELECT COUNT(*) FROM participations"}, {}).rows.at(0).at(0), "0");
}

// Two writers of one server, or two servers: one commits a deletion, the other a participation, and the
// test holds a row the first one needs, so that the second one runs while the first one is under way.
TEST_P(ForgetTest, ADeletionAndABatchOfParticipationsCommittingTogetherCountOnce) {
    if (!GetParam()) GTEST_SKIP() << "SQLite has one writer: its batches never overlap";
    auto held = Connect();
    auto watch = Connect();
    const SqlStatement waiters{0,
                               "SELECT COUNT(*) FROM pg_stat_activity "
                               "WHERE datname = current_database() AND wait_event_type = 'Lock'"};
    auto waiting = [&] { return watch->Run(waiters, {}).rows.at(0).at(0); };
    // first runs until it waits on the row the test holds, then second until it is done or waits as well;
    // then the test lets first go. True when second was done before that.
    auto interleave = [&](const char* holdSql, const std::function<void()>& first,
                          const std::function<void()>& second) {
        held->Begin();
        held->Script(holdSql);
        std::thread a(first);
        for (int i = 0; i < 400 && waiting() != "1"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        EXPECT_EQ(waiting(), "1") << "the first transaction is not held";
        std::atomic<bool> done{false};
        std::thread b([&] {
            second();
            done = true;
        });
        for (int i = 0; i < 400 && !done && waiting() != "2"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        const bool alone = done;
        held->Rollback();
        a.join();
        b.join();
        return alone;
    };

    // A participation of a user counted already arrives while the deletion of its day's links is under way
    // (held at its last step, the allowances): it is refused at once.
    ASSERT_EQ(Take("U", kDay), WriteOutcome::Saved);
    ASSERT_EQ(One(NewUser{"A", "France", "client", 1, kRegistered}), WriteOutcome::UserCreated);
    WriteOutcome forgot{}, late{};
    EXPECT_TRUE(interleave(
        "SELECT 1 FROM allowances FOR UPDATE",
        [&] {
            forgot = One(Forget{kDay.Plus(1), 0, kRegistered + 1});
        },
        [&] { late = Take("U", kDay); }))
        << "the participation waited for the deletion";
    EXPECT_EQ(forgot, WriteOutcome::Forgotten);
    EXPECT_EQ(late, WriteOutcome::DayClosed);
    EXPECT_EQ(Counted(kDay), 1);

    // The deletion arrives while a batch of participations is under way (held at its count): it waits for
    // the batch, and then takes its link with the others.
    const Day next = kDay.Plus(1);
    ASSERT_EQ(Take("U", next), WriteOutcome::Saved);
    WriteOutcome taken{};
    EXPECT_FALSE(interleave(
        "SELECT 1 FROM counts FOR UPDATE", [&] { taken = Take("V", next); },
        [&] {
            forgot = One(Forget{next.Plus(1), 0, 0});
        }))
        << "the deletion went on beside the batch";
    EXPECT_EQ(taken, WriteOutcome::Saved);
    EXPECT_EQ(forgot, WriteOutcome::Forgotten);
    EXPECT_EQ(watch->Run({1, "SELECT COUNT(*) FROM participations"}, {}).rows.at(0).at(0), "0");
    EXPECT_EQ(Take("V", next), WriteOutcome::DayClosed);
    EXPECT_EQ(Counted(next), 2);

    // The deletion in a batch with a new id, and a batch of new ids, one of which draws on an allowance
    // the deletion would delete, the other on the allowance the first batch has just taken (its client
    // made two ids at once). The first batch is held in its deletion: the other must not wait on it, or
    // the deletion then waits on the other and one of them fails.
    ASSERT_EQ(One(NewUser{"OLD", "France", "returning", 1, kRegistered}), WriteOutcome::UserCreated);
    const std::int64_t later = kRegistered + 7200;
    const WriteOp withDeletion[] = {NewUser{"X1", "France", "twice", 1, later},
                                    Forget{next.Plus(2), 0, kRegistered + 3600}};
    const WriteOp newIds[] = {NewUser{"Y1", "France", "returning", 1, later},
                              NewUser{"Y2", "France", "twice", 1, later}};
    std::vector<WriteOutcome> first, second;
    ASSERT_EQ(Take("U", next.Plus(1)), WriteOutcome::Saved);  // a link the deletion will delete
    EXPECT_TRUE(interleave(
        "SELECT 1 FROM participations FOR UPDATE",
        [&] {
            try {
                first = store_->CommitBatch(withDeletion);
            } catch (const StoreError& e) {
                ADD_FAILURE() << "the batch with the deletion failed: " << e.what();
            }
        },
        [&] {
            try {
                second = store_->CommitBatch(newIds);
            } catch (const StoreError& e) {
                ADD_FAILURE() << "the batch of new ids failed: " << e.what();
            }
        }))
        << "the batch of new ids waited for the deletion";
    // The client of X1 and Y2 may make one id an hour: the batch done first takes it.
    EXPECT_EQ(second, (std::vector<WriteOutcome>{WriteOutcome::UserCreated, WriteOutcome::UserCreated}));
    EXPECT_EQ(first, (std::vector<WriteOutcome>{WriteOutcome::UserRefused, WriteOutcome::Forgotten}));
}

TEST_P(ForgetTest, AUserCountsOnceADayWithinABatchAndAfterTheStoreIsOpenedAgain) {
    const WriteOp batch[] = {Participation{"U", "France", "Paris", kDay},
                             Participation{"U", "France", "Lyon", kDay},
                             Participation{"NOBODY", "France", "Paris", kDay},
                             Participation{"U", "France", "Paris", kDay.Plus(1)}};
    EXPECT_EQ(store_->CommitBatch(batch),
              (std::vector<WriteOutcome>{WriteOutcome::Saved, WriteOutcome::AlreadySaved,
                                         WriteOutcome::UnknownUser, WriteOutcome::Saved}));
    store_.reset();
    store_ = OpenStore(url_, dir_, 3);
    EXPECT_EQ(Take("U", kDay), WriteOutcome::AlreadySaved);
    EXPECT_EQ(Take("U", kDay.Plus(1)), WriteOutcome::AlreadySaved);
    EXPECT_EQ(Take("V", kDay), WriteOutcome::Saved);
    EXPECT_EQ(Counted(kDay), 2);
    EXPECT_EQ(Counted(kDay.Plus(1)), 1);
}

// SQLite keeps the once-per-day rule in the store's memory, not in the file.
TEST_P(ForgetTest, AFailedBatchLeavesItsUsersFreeToTakePart) {
    if (GetParam()) GTEST_SKIP() << "PostgreSQL keeps the rule in its key";
    Connect()->Script(
        "CREATE TRIGGER refuse BEFORE INSERT ON contacts WHEN NEW.subject = 'refuse' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ASSERT_EQ(Take("U", kDay), WriteOutcome::Saved);
    const WriteOp failing[] = {Participation{"U", "France", "Paris", kDay},
                               Participation{"V", "France", "Paris", kDay},
                               ContactMessage{kRegistered, "a@example.org", "refuse", "text"}};
    EXPECT_THROW(store_->CommitBatch(failing), StoreError);
    EXPECT_EQ(Take("V", kDay), WriteOutcome::Saved);
    EXPECT_EQ(Take("U", kDay), WriteOutcome::AlreadySaved);
    EXPECT_EQ(Counted(kDay), 2);
}

TEST_P(ForgetTest, AStoreOpenedAgainKnowsEveryoneWhoTookPartOnTheOpenDays) {
    if (GetParam()) GTEST_SKIP() << "PostgreSQL keeps the rule in its key";
    store_.reset();
    // More rows than the store reads at a time.
    Connect()->Script(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120000) "
        "INSERT INTO participations (day, user_id, country, city) "
        "SELECT '2030-06-14', 'W' || i, 'France', 'Paris' FROM n");
    store_ = OpenStore(url_, dir_, 3);
    for (int i : {1, 49999, 50000, 50001, 100000, 100001, 120000})
        EXPECT_EQ(Take(("W" + std::to_string(i)).c_str(), kDay), WriteOutcome::AlreadySaved) << i;
    EXPECT_EQ(Take("U", kDay), WriteOutcome::Saved);
}

// The store reads the known users on a thread of its own and inserts their participations without
// looking them up; what it writes is the same either way.
TEST_P(ForgetTest, ParticipationsOfUsersKnownBeforeTheStartAreStoredAsSent) {
    if (GetParam()) GTEST_SKIP() << "PostgreSQL looks every user up";
    store_.reset();
    Connect()->Script(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
        "INSERT INTO users (id, country, seen_at) SELECT 'W' || i, 'France', 0 FROM n");
    store_ = OpenStore(url_, dir_, 3);
    ASSERT_EQ(Take("U", kDay), WriteOutcome::Saved);  // starts the reading, which takes a few milliseconds
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<WriteOp> batch{Participation{"NOBODY", "France", "Paris", kDay}};
    std::vector<std::vector<std::string>> expected{{"U", "2030-06-14", "France", "Paris"}};
    for (int i : {1, 20000, 20001, 30000}) {
        const std::string id = "W" + std::to_string(i), city = "C" + std::to_string(i);
        batch.push_back(Participation{id, "France", city, kDay});
        expected.push_back({id, "2030-06-14", "France", city});
    }
    batch.push_back(Participation{"W1", "France", "Paris", kDay});
    EXPECT_EQ(
        store_->CommitBatch(batch),
        (std::vector<WriteOutcome>{WriteOutcome::UnknownUser, WriteOutcome::Saved, WriteOutcome::Saved,
                                   WriteOutcome::Saved, WriteOutcome::Saved, WriteOutcome::AlreadySaved}));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Connect()
                  ->Run({1, "SELECT user_id, day, country, city FROM participations ORDER BY user_id"}, {})
                  .rows,
              expected);
    EXPECT_EQ(Counted(kDay), 5);
}

TEST_P(ForgetTest, ASecondStoreOnTheFileTakesNoParticipationWhileTheFirstIsOpen) {
    if (GetParam()) GTEST_SKIP() << "PostgreSQL keeps the rule in its key, for any number of servers";
    ASSERT_EQ(Take("U", kDay), WriteOutcome::Saved);
    auto second = OpenStore(url_, dir_, 1);
    const WriteOp op = Participation{"V", "France", "Paris", kDay};
    try {
        second->CommitBatch({&op, 1});
        ADD_FAILURE() << "two stores wrote participations to one file";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("another server writes participations"), std::string::npos)
            << e.what();
    }
    // Everything else is shared, as with the admin command beside a running server.
    EXPECT_TRUE(second->Publish(admin::AddCountry{"France"}));
    EXPECT_EQ(second->LoadCounts(DayRange{kDay, kDay}).size(), 1u);
    store_.reset();
    EXPECT_EQ(second->CommitBatch({&op, 1}).at(0), WriteOutcome::Saved);
    const WriteOp again = Participation{"U", "France", "Paris", kDay};
    EXPECT_EQ(second->CommitBatch({&again, 1}).at(0), WriteOutcome::AlreadySaved);
}

INSTANTIATE_TEST_SUITE_P(Store, ForgetTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "PostgreSQL" : "SQLite";
                         });

}  // namespace
}  // namespace tolvane::server
