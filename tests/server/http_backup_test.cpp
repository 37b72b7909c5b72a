// Backups of a running store: every participation answered before the backup began is in it, the restored
// store counts what it holds, and a restore refuses what would lose or mix up data.
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server_fixture.h"

namespace tolvane::test {
namespace {

constexpr int kUsers = 400;
constexpr int kClients = 4;

std::string User(int i) { return "B" + std::to_string(i); }

CommandResult AdminOn(const std::string& data, const std::vector<std::string>& words) {
    std::vector<std::string> args{"admin", "--data", data};
    args.insert(args.end(), words.begin(), words.end());
    return RunServerCommand(args);
}

class BackupTest : public ServerTest {
  protected:
    std::string Confirm(int port, int user) {
        return Post(
                   port, "/tolvane/manif_confirm.php",
                   {{"idUser", User(user)}, {"idCountry", "France"}, {"idCity", "Paris"}, {"idDate", kToday}})
            .body;
    }
    // The city count of Paris today as the server at port publishes it.
    static std::string ParisCount(int port) {
        const std::string reply = Post(port, "/tolvane/manif_number.php",
                                       {{"idCountry", "France"}, {"idCity", "Paris"}, {"idDate", kToday}})
                                      .body;
        return reply.substr(reply.find('|') + 1);
    }
};

TEST_P(BackupTest, TakenDuringABurstHoldsEverySavedParticipationAndCountsWhatItHolds) {
    Start({"--new-users-per-hour", "0"});
    EXPECT_EQ(Get(port(), "/tolvane/health").body, "ok");
    for (int i = 0; i < kUsers; ++i) ASSERT_EQ(Register(User(i)), "saved");

    // Each participation is marked once its answer is in, if the backup had not begun by then.
    std::atomic<bool> began{false};
    std::atomic<int> answered{0};
    std::vector<char> savedBefore(kUsers, 0);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            for (int i = c; i < kUsers; i += kClients) {
                const std::string reply = Confirm(port(), i);
                if (reply == "saved" && !began) savedBefore[i] = 1;
                ++answered;
            }
        });
    while (answered < kUsers / 4) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    began = true;
    const std::string file = store_->data() + "/../" + std::to_string(getpid()) + "-backup.db";
    const auto backup = AdminOn(store_->data(), {"backup", file});
    const int answeredByTheEnd = answered;
    for (auto& t : clients) t.join();
    ASSERT_EQ(backup.exitCode, 0) << backup.output;
    // The burst went on beside the backup: some participations came after it began.
    EXPECT_LT(answeredByTheEnd, kUsers);
    server_.reset();

    TestStore fresh(StoreKind::Sqlite);
    const auto restore = AdminOn(fresh.data(), {"restore", file});
    ASSERT_EQ(restore.exitCode, 0) << restore.output;
    std::remove(file.c_str());
    StoreServer restored(fresh, {"--today", kToday, "--new-users-per-hour", "0"});
    const std::string counted = ParisCount(restored.port());
    int held = 0;
    for (int i = 0; i < kUsers; ++i) {
        const std::string reply = Confirm(restored.port(), i);
        if (savedBefore[i]) {
            EXPECT_EQ(reply, "alreadysaved") << User(i);
        }
        held += reply == "alreadysaved";
    }
    EXPECT_GE(held, kUsers / 4);
    EXPECT_EQ(counted, std::to_string(held));
}

// Only SQLite has a backup of its own; PostgreSQL's tools are shown in the README and run here.
INSTANTIATE_TEST_SUITE_P(Store, BackupTest, ::testing::Values(StoreKind::Sqlite), StoreParamName);

// Makes a SQLite file at path from constant SQL.
void MakeDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(BackupRefusals, EachRefusalSaysWhyAndTouchesNothing) {
    TestStore store(StoreKind::Sqlite);
    Admin(store, {"--today", kToday, "demo"});
    const std::string dir = store.data();
    const std::string good = dir + "/good.db";
    ASSERT_EQ(AdminOn(dir, {"backup", good}).exitCode, 0);

    // A backup never replaces a file.
    auto r = AdminOn(dir, {"backup", good});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("is there already"), std::string::npos) << r.output;
    r = AdminOn(dir + "/no-such-folder", {"backup", dir + "/other.db"});
    EXPECT_EQ(r.exitCode, 1) << r.output;

    { std::ofstream(dir + "/text.db") << "not a database at all, but long enough to be read as one......"; }
    MakeDatabase(dir + "/foreign.db", "CREATE TABLE t (x INTEGER)");
    MakeDatabase(dir + "/later.db",
                 "CREATE TABLE schema_migrations (version BIGINT PRIMARY KEY); "
                 "INSERT INTO schema_migrations VALUES (1), (999)");
    struct Case {
        const char* file;
        const char* says;
    };
    for (const Case& c : {Case{"text.db", "not a database"}, Case{"foreign.db", "not a store of this server"},
                          Case{"later.db", "later release"}, Case{"missing.db", "cannot open"}}) {
        SCOPED_TRACE(c.file);
        TestStore target(StoreKind::Sqlite);
        r = AdminOn(target.data(), {"restore", dir + "/" + c.file});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_FALSE(std::filesystem::exists(target.data() + "/tolvane.db"));
    }

    // A store in the place: running or not, it is never replaced.
    {
        StoreServer running(store, {"--today", kToday});
        r = AdminOn(dir, {"restore", good});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.output.find("stop it before restoring"), std::string::npos) << r.output;
    }
    r = AdminOn(dir, {"restore", good});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("move it away"), std::string::npos) << r.output;
    EXPECT_NE(Admin(store, {"countries"}).find("France"), std::string::npos);

    // Wrong use is a usage error.
    EXPECT_EQ(AdminOn(dir, {"backup"}).exitCode, 2);
    EXPECT_EQ(AdminOn(dir, {"restore", good, "extra"}).exitCode, 2);
}

// PostgreSQL's own tools, as the README gives them: a dump of a store in use restores into an empty
// database that the server then opens with every count.
TEST(PostgresBackup, DumpAndRestoreWithPostgresToolsKeepTheCounts) {
    if (PostgresUrl().empty()) GTEST_SKIP() << "script/with-postgres runs this test";
    TestStore store(StoreKind::Postgres);
    Admin(store, {"--today", kToday, "demo"});
    Admin(store, {"set", "small_count_threshold", "1"});
    const std::string url = store.Args().at(3);
    {
        StoreServer server(store, {"--today", kToday});
        for (const char* user : {"P1", "P2", "P3"}) {
            ASSERT_EQ(
                Post(server.port(), "/tolvane/manif_add.php", {{"idUser", user}, {"idCountry", "France"}})
                    .body,
                "saved");
            ASSERT_EQ(
                Post(server.port(), "/tolvane/manif_confirm.php",
                     {{"idUser", user}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}})
                    .body,
                "saved");
        }
        // Backed up while the server runs.
        const auto r = RunServerCommand({"admin", "--store", url, "backup", store.data() + "/x"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.output.find("pg_dump"), std::string::npos) << r.output;
        const std::string dump = store.data() + "/tolvane.dump";
        ASSERT_EQ(std::system(("pg_dump --format=custom --file='" + dump + "' '" + url + "'").c_str()), 0);
        TestStore restored(StoreKind::Postgres);
        const std::string into = restored.Args().at(3);
        ASSERT_EQ(
            std::system(
                ("pg_restore --no-owner --exit-on-error --dbname='" + into + "' '" + dump + "'").c_str()),
            0);
        StoreServer again(restored, {"--today", kToday});
        EXPECT_EQ(Post(again.port(), "/tolvane/manif_number.php",
                       {{"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}})
                      .body,
                  "3|3");
        EXPECT_EQ(Post(again.port(), "/tolvane/manif_confirm.php",
                       {{"idUser", "P2"}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}})
                      .body,
                  "alreadysaved");
    }
}

}  // namespace
}  // namespace tolvane::test
