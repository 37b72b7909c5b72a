// Three servers on one PostgreSQL behind a real HAProxy, as on a protest day with more than one machine:
// a server killed in the middle of a burst loses no acknowledged participation, HAProxy takes it out and
// the burst goes on, and the survivors agree on the counts within their refresh period.
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "server_fixture.h"

namespace tolvane::test {
namespace {

constexpr int kRefreshMs = 400;

class Cluster {
  public:
    // Starts the servers on the store with extra options, and HAProxy in front of them.
    Cluster(const TestStore& store, int servers, std::vector<std::string> extra) {
        extra.insert(extra.end(), {"--today", kToday, "--trusted-proxy", "127.0.0.1", "--refresh-ms",
                                   std::to_string(kRefreshMs)});
        std::string lines;
        for (int i = 0; i < servers; ++i) {
            // A data folder of its own, as on separate machines: only what the store holds is shared.
            auto args = extra;
            args.insert(args.end(), {"--data", store.data() + "/server" + std::to_string(i)});
            servers_.push_back(std::make_unique<StoreServer>(store, args));
            lines += "    server s" + std::to_string(i) +
                     " 127.0.0.1:" + std::to_string(servers_.back()->port()) + "\n";
        }
        port_ = FreePort();
        statusPort_ = FreePort();
        std::ifstream in(TOLVANE_HAPROXY_TEMPLATE);
        std::stringstream text;
        text << in.rdbuf();
        std::string config = text.str();
        auto fill = [&](const std::string& name, const std::string& value) {
            for (std::size_t at; (at = config.find(name)) != std::string::npos;)
                config.replace(at, name.size(), value);
        };
        fill("@DIR@", store.data());
        fill("@PORT@", std::to_string(port_));
        fill("@STATS_PORT@", std::to_string(statusPort_));
        fill("@SERVERS@", lines);
        const std::string path = store.data() + "/haproxy.cfg";
        std::ofstream(path) << config;
        logPath_ = store.data() + "/haproxy.log";
        proxy_ =
            std::make_unique<ChildProcess>(std::vector<std::string>{"haproxy", "-db", "-f", path}, logPath_);
        for (int i = 0; i < 200 && Status() != std::vector<std::string>(servers, "UP"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    int port() const { return port_; }
    std::string proxyLog() const {
        std::ifstream in(logPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    StoreServer& server(int i) { return *servers_.at(i); }

    // HAProxy's view of each server ("UP", "DOWN", "UP 1/2", ...), from its status page.
    std::vector<std::string> Status() const {
        const auto page = Get(statusPort_, "/stats;csv");
        std::vector<std::string> out;
        std::istringstream lines(page.body);
        int column = -1;
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> cells;
            std::istringstream cellText(line);
            for (std::string cell; std::getline(cellText, cell, ',');) cells.push_back(cell);
            if (line.starts_with("# ")) {
                for (std::size_t i = 0; i < cells.size(); ++i)
                    if (cells[i] == "status") column = static_cast<int>(i);
            } else if (column >= 0 && cells.size() > static_cast<std::size_t>(column) &&
                       cells[0] == "servers" && cells[1] != "BACKEND") {
                out.push_back(cells[column]);
            }
        }
        return out;
    }

  private:
    std::vector<std::unique_ptr<StoreServer>> servers_;
    std::unique_ptr<ChildProcess> proxy_;
    int port_ = 0;
    int statusPort_ = 0;
    std::string logPath_;
};

class ClusterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (PostgresUrl().empty())
            GTEST_SKIP() << "TOLVANE_TEST_PG_URL is not set; script/with-postgres runs the cluster tests";
        store_ = std::make_unique<TestStore>(StoreKind::Postgres);
        Admin(*store_, {"--today", kToday, "demo"});
    }
    std::unique_ptr<TestStore> store_;
};

std::string Id(int t, int i) { return "C" + std::to_string(t) + "x" + std::to_string(i); }

void InParallel(int threads, const std::function<void(int)>& body) {
    std::vector<std::thread> all;
    for (int t = 0; t < threads; ++t) all.emplace_back(body, t);
    for (auto& t : all) t.join();
}

TEST_F(ClusterTest, AServerKilledMidBurstLosesNothingAndTheBurstGoesOn) {
    Cluster cluster(*store_, 3, {"--new-users-per-hour", "0"});
    ASSERT_EQ(cluster.Status(), std::vector<std::string>(3, "UP")) << cluster.proxyLog();
    constexpr int kThreads = 12, kDuring = 60, kAfter = 20;
    InParallel(kThreads, [&](int t) {
        for (int i = 0; i < kDuring + kAfter; ++i)
            ASSERT_EQ(Post(cluster.port(), "/tolvane/manif_add.php",
                           {{"idUser", Id(t, i)}, {"idCountry", "France"}})
                          .body,
                      "saved");
    });
    auto participate = [&](int t, int i) {
        return Post(cluster.port(), "/tolvane/manif_confirm.php",
                    {{"idUser", Id(t, i)}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}});
    };

    std::mutex mutex;
    std::set<std::string> acknowledged;
    std::atomic<int> acks{0}, acksAfterKill{0};
    std::atomic<bool> killed{false}, done{false};
    std::thread killer([&] {
        while (acks.load() < kThreads * kDuring / 3 && !done) std::this_thread::yield();
        cluster.server(1).Kill(SIGKILL);
        killed = true;
    });
    InParallel(kThreads, [&](int t) {
        for (int i = 0; i < kDuring; ++i) {
            const bool after = killed;
            if (participate(t, i).body != "saved")
                continue;  // lost with the server, or a 5xx: not acknowledged
            std::lock_guard lock(mutex);
            acknowledged.insert(Id(t, i));
            ++acks;
            if (after) ++acksAfterKill;
        }
    });
    done = true;
    killer.join();
    ASSERT_TRUE(killed);
    EXPECT_GT(acksAfterKill.load(), 0) << "the burst stopped with the server";

    // HAProxy sees the server gone within a few checks, and then sends it nothing: every later
    // participation is taken by a survivor.
    std::vector<std::string> status;
    for (int i = 0; i < 100 && (status = cluster.Status()) != std::vector<std::string>{"UP", "DOWN", "UP"};
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(status, (std::vector<std::string>{"UP", "DOWN", "UP"}));
    InParallel(kThreads, [&](int t) {
        for (int i = kDuring; i < kDuring + kAfter; ++i) {
            ASSERT_EQ(participate(t, i).body, "saved") << Id(t, i);
            std::lock_guard lock(mutex);
            acknowledged.insert(Id(t, i));
        }
    });
    const auto burstEnd = std::chrono::steady_clock::now();

    // Every acknowledged participation is stored once (the primary key allows no second), and the stored
    // rows are what the counts say.
    std::set<std::string> stored;
    for (auto& row : store_->Query("SELECT user_id FROM participations WHERE day = '2030-06-15'"))
        stored.insert(row[0]);
    for (const auto& id : acknowledged)
        EXPECT_TRUE(stored.count(id)) << id << " was acknowledged but not stored";
    const std::string expected = std::to_string(stored.size()) + "|" + std::to_string(stored.size());
    EXPECT_EQ(store_->Query("SELECT SUM(n) FROM counts WHERE day = '2030-06-15'").at(0).at(0),
              std::to_string(stored.size()));

    // Both survivors show exactly that within their refresh period (plus a margin for a loaded machine).
    for (int s : {0, 2}) {
        std::string got;
        while ((got = Post(cluster.server(s).port(), "/tolvane/manif_number.php",
                           {{"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}})
                          .body) != expected &&
               std::chrono::steady_clock::now() - burstEnd < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - burstEnd);
        EXPECT_EQ(got, expected) << "server " << s;
        EXPECT_LE(took.count(), 2 * kRefreshMs + 1000) << "server " << s << " converged late";
    }
}

TEST_F(ClusterTest, TheNewUserAllowanceIsOneForAllServersAndSurvivesTheirRestart) {
    auto add = [](const Cluster& c, const std::string& id,
                  const std::vector<std::pair<std::string, std::string>>& headers = {}) {
        return Post(c.port(), "/tolvane/manif_add.php", {{"idUser", id}, {"idCountry", "France"}}, headers)
            .body;
    };
    // The servers hash client addresses with one key, or each would find its own allowance.
    const std::string key = store_->data() + "/allowance.key";
    std::ofstream(key) << "a secret every server of this database shares\n";
    chmod(key.c_str(), 0600);
    const std::vector<std::string> options{"--new-users-per-hour", "4", "--allowance-key-file", key};
    {
        Cluster cluster(*store_, 3, options);
        // Round robin spreads them over the three servers; together they grant the allowance once.
        for (const char* id : {"A1", "A2", "A3", "A4"}) EXPECT_EQ(add(cluster, id), "saved") << id;
        for (const char* id : {"A5", "A6", "A7"}) EXPECT_EQ(add(cluster, id), "notsaved") << id;
        EXPECT_EQ(add(cluster, "A1"), "saved");  // a known id is still answered
        // HAProxy drops a client's own X-Forwarded-For: a made-up address buys no new allowance.
        EXPECT_EQ(add(cluster, "A8", {{"X-Forwarded-For", "203.0.113.9"}}), "notsaved");
    }
    EXPECT_EQ(store_->QueryOne("SELECT COUNT(*) FROM allowances"), "2");  // 127.0.0.1 and its /24
    EXPECT_EQ(store_->QueryOne("SELECT COUNT(*) FROM allowances WHERE prefix LIKE '%7f0000%'"), "0")
        << "127.0.0.1 on disk";
    Cluster restarted(*store_, 3, options);
    EXPECT_EQ(add(restarted, "A9"), "notsaved");
    EXPECT_EQ(add(restarted, "A2"), "saved");
}

}  // namespace
}  // namespace tolvane::test
