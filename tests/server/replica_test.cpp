// The refresh's reads on a real PostgreSQL streaming replica (TOLVANE_WITH_REPLICA=1 script/with-postgres
// starts one): a server reading from it shows what another server wrote within its refresh period and the
// replica's lag; with the replica stopped or behind, every write is still taken, the counts come from the
// primary, none goes back, and the log says so, and again when the replica is back.
#include <cstdlib>
#include <fstream>
#include <set>

#include "server_fixture.h"

namespace tolvane::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRefreshMs = 300;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
}

long long MillisSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Polls until check is true or the time is up; returns whether it became true.
template <typename Check>
bool Within(std::chrono::milliseconds limit, Check&& check) {
    const auto end = Clock::now() + limit;
    while (!check()) {
        if (Clock::now() >= end) return check();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

constexpr const char* kFellBack = "the count reads fall back to the primary";
constexpr const char* kBack = "the count reads are back on the replica";

class ReplicaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (PostgresUrl().empty() || Env("TOLVANE_TEST_REPLICA_URL").empty())
            GTEST_SKIP()
                << "TOLVANE_TEST_REPLICA_URL is not set; TOLVANE_WITH_REPLICA=1 script/with-postgres "
                   "runs the replica tests";
        store_ = std::make_unique<TestStore>(StoreKind::Postgres);
        Admin(*store_, {"--today", kToday, "demo"});
        Admin(*store_, {"set", "small_count_threshold", "1"});
        replica_ = store_->UrlOn(Env("TOLVANE_TEST_REPLICA_URL"));
        // The new database and its demo reach the replica a moment later.
        ASSERT_TRUE(Within(std::chrono::seconds(10), [&] {
            try {
                return !PostgresQuery(replica_, "SELECT 1 FROM settings WHERE name = 'small_count_threshold'")
                            .empty();
            } catch (const std::exception&) {
                return false;
            }
        }));
    }
    // A failed test must not leave the replica stopped or paused for the next.
    void TearDown() override {
        if (stopped_) Control("start");
        if (paused_) PostgresQuery(replica_, "SELECT pg_wal_replay_resume()");
    }

    static void Control(const std::string& args) {
        ASSERT_EQ(std::system((Env("TOLVANE_TEST_REPLICA_CTL") + " " + args + " >/dev/null").c_str()), 0)
            << args;
    }
    void StopReplica() {
        Control("stop -m fast");
        stopped_ = true;
    }
    void StartReplica() {
        Control("start");
        stopped_ = false;
    }

    // A server of its own data folder, its refresh reading from the replica or (without) the store.
    std::unique_ptr<StoreServer> Start(const std::string& name, bool fromReplica) {
        std::vector<std::string> args{"--today",      kToday,
                                      "--refresh-ms", std::to_string(kRefreshMs),
                                      "--data",       store_->data() + "/" + name};
        if (fromReplica) args.insert(args.end(), {"--read-store", replica_});
        return std::make_unique<StoreServer>(*store_, args);
    }

    // Registers a new user through the server and has it take part in Lyon today.
    void TakePart(const ServerProcess& server, const std::string& user) {
        EXPECT_EQ(
            Post(server.port(), "/tolvane/manif_add.php", {{"idUser", user}, {"idCountry", "France"}}).body,
            "saved");
        EXPECT_EQ(Post(server.port(), "/tolvane/manif_confirm.php",
                       {{"idUser", user}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}})
                      .body,
                  "saved")
            << user;
        ++saved_;
    }
    // What the server answers for France and Lyon today: "country|city".
    static std::string Count(const ServerProcess& server) {
        return Post(server.port(), "/tolvane/manif_number.php",
                    {{"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}})
            .body;
    }
    std::string Saved() const { return std::to_string(saved_) + "|" + std::to_string(saved_); }
    std::string StoredOn(const std::string& url) const {
        const auto rows = PostgresQuery(url, "SELECT SUM(n) FROM counts WHERE day = '2030-06-15'");
        return rows.empty() || rows[0].empty() ? "" : rows[0][0];
    }

    std::unique_ptr<TestStore> store_;
    std::string replica_;
    int saved_ = 0;
    bool stopped_ = false;
    bool paused_ = false;
};

TEST_F(ReplicaTest, TheReaderFollowsTheReplicaAndThePrimaryWhileTheReplicaIsStopped) {
    auto writer = Start("writer", false);
    auto reader = Start("reader", true);
    EXPECT_NE(reader->log().find("the refresh reads from the replica postgresql 127.0.0.1:"),
              std::string::npos)
        << reader->log();

    // What the writer stores reaches the replica within its lag, and the reader within its refresh after.
    for (int i = 0; i < 5; ++i) TakePart(*writer, "W" + std::to_string(i));
    const auto written = Clock::now();
    ASSERT_TRUE(
        Within(std::chrono::seconds(10), [&] { return StoredOn(replica_) == std::to_string(saved_); }));
    const long long lag = MillisSince(written);
    ASSERT_TRUE(Within(std::chrono::seconds(10), [&] { return Count(*reader) == Saved(); }))
        << Count(*reader);
    // A margin for a loaded machine (sanitizers, parallel suites).
    EXPECT_LE(MillisSince(written), lag + kRefreshMs + 1500) << "the replica's lag was " << lag << " ms";
    EXPECT_NE(PostgresQuery(replica_,
                            "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                            "AND pid <> pg_backend_pid()")
                  .at(0)
                  .at(0),
              "0")
        << "the reader has no connection to the replica";
    // The parallel suites may hold the replica back for a moment; then the reader is back on it.
    auto onReplica = [&] {
        return Occurrences(reader->log(), kFellBack) == Occurrences(reader->log(), kBack);
    };
    ASSERT_TRUE(Within(std::chrono::seconds(5), onReplica)) << reader->log();
    const std::size_t fellBack = Occurrences(reader->log(), kFellBack);

    // Stopped, the replica takes nothing: the primary takes every write, through either server, and the
    // reader reads it instead, saying so once.
    StopReplica();
    for (int i = 0; i < 3; ++i) {
        TakePart(*reader, "R" + std::to_string(i));
        TakePart(*writer, "V" + std::to_string(i));
    }
    EXPECT_TRUE(Within(std::chrono::seconds(10), [&] { return Count(*reader) == Saved(); }))
        << Count(*reader);
    EXPECT_TRUE(Within(std::chrono::seconds(5), [&] { return !onReplica(); })) << reader->log();
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kRefreshMs));
    EXPECT_EQ(Occurrences(reader->log(), kFellBack), fellBack + 1) << reader->log();
    EXPECT_EQ(Get(reader->port(), "/tolvane/health").status, 200);
    EXPECT_EQ(StoredOn(store_->UrlOn(PostgresUrl())), std::to_string(saved_));

    // Started again, it catches up, and the reader goes back to it, saying so once.
    StartReplica();
    EXPECT_TRUE(Within(std::chrono::seconds(30), onReplica)) << reader->log();
    TakePart(*writer, "X");
    EXPECT_TRUE(Within(std::chrono::seconds(30), [&] { return Count(*reader) == Saved(); }))
        << Count(*reader);
    EXPECT_EQ(StoredOn(replica_), std::to_string(saved_));
    EXPECT_EQ(Occurrences(reader->log(), kBack), fellBack + 1) << reader->log();
}

// A refresh replaces the counts in memory by what it reads: a read from a replica that has not replayed the
// server's own last commit would take that participation away again.
TEST_F(ReplicaTest, AReplicaBehindNeverTakesACountBack) {
    auto reader = Start("reader", true);
    TakePart(*reader, "A0");
    ASSERT_TRUE(Within(std::chrono::seconds(10), [&] { return StoredOn(replica_) == "1"; }));

    PostgresQuery(replica_, "SELECT pg_wal_replay_pause()");
    paused_ = true;
    TakePart(*reader, "A1");
    EXPECT_EQ(Count(*reader), Saved());
    // Several refreshes pass, each waiting for the replica in vain, then reading the primary.
    const auto paused = Clock::now();
    std::set<std::string> seen;
    while (MillisSince(paused) < 3000) {
        seen.insert(Count(*reader));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(seen, std::set<std::string>{Saved()});
    EXPECT_EQ(StoredOn(replica_), "1");  // the replica did stay behind
    EXPECT_NE(reader->log().find("has not replayed the primary's log within"), std::string::npos)
        << reader->log();

    PostgresQuery(replica_, "SELECT pg_wal_replay_resume()");
    paused_ = false;
    EXPECT_TRUE(Within(std::chrono::seconds(10), [&] {
        return reader->log().find(kBack) != std::string::npos;
    })) << reader->log();
    EXPECT_EQ(Count(*reader), Saved());
}

// The replica follows a PostgreSQL primary, and a replica is PostgreSQL too: anything else stops the start.
TEST(ReadStore, ABadOneStopsTheServerAtStartWithTheReason) {
    TestStore store(StoreKind::Sqlite);
    const std::string config = store.data() + "/server.conf";
    std::ofstream(config) << "read-store = sqlite:" << store.data() << "/copy.db\n";
    struct Case {
        std::vector<std::string> options;
        std::string says;
    } cases[] = {
        {{"--read-store", "sqlite:" + store.data() + "/copy.db"}, "--read-store needs the PostgreSQL url"},
        {{"--read-store", ""}, "--read-store needs the PostgreSQL url"},
        {{"--config", config}, config + ":1: read-store needs the PostgreSQL url"},
        {{"--read-store", "postgresql://postgres@127.0.0.1:1/postgres"},
         "--read-store needs --store on PostgreSQL"},
    };
    for (const auto& c : cases) ExpectRefusedAtStart(store, c.options, c.says);
}

}  // namespace
}  // namespace tolvane::test
