// A store written by an earlier version of the server: the participations and counts it holds survive
// the server's schema upgrade, and the once-per-day rule still covers them.
#include <sqlite3.h>

#include <filesystem>
#include <regex>

#include "server_fixture.h"

namespace tolvane::test {
namespace {

using UpgradeTest = ServerTest;

TEST_P(UpgradeTest, ParticipationsAndCountsOfTheEarlierTablesAreKeptAndStillCountOnce) {
    // The participations and counts as the earlier tables held them (row ids, the key led by the user, an
    // index by day), with the later change not applied yet.
    store_->Query(
        "DROP TABLE participations; DROP TABLE counts; "
        "CREATE TABLE participations (user_id TEXT NOT NULL, day TEXT NOT NULL, country TEXT NOT NULL, "
        "city TEXT NOT NULL, PRIMARY KEY (user_id, day)); "
        "CREATE INDEX participations_by_day ON participations (day); "
        "CREATE TABLE counts (day TEXT NOT NULL, country TEXT NOT NULL, city TEXT NOT NULL, n BIGINT NOT "
        "NULL, "
        "PRIMARY KEY (day, country, city)); "
        "DELETE FROM schema_migrations WHERE version IN (6, 7); "
        "INSERT INTO users (id, country, seen_at) VALUES ('D1', 'France', 0), ('D2', 'France', 0); "
        "INSERT INTO participations (user_id, day, country, city) VALUES "
        "('D1', '2030-06-15', 'France', 'Lyon'), ('D2', '2030-06-14', 'France', 'Lyon'), "
        "('D2', '2030-06-15', 'France', 'Paris'); "
        "INSERT INTO counts (day, country, city, n) VALUES ('2030-06-14', 'France', 'Lyon', 1), "
        "('2030-06-15', 'France', 'Lyon', 1), ('2030-06-15', 'France', 'Paris', 1)");
    Start();
    // Rewriting a large table takes a while: the log says why the server is not answering yet.
    EXPECT_NE(server_->log().find("to schema version 6"), std::string::npos) << server_->log();
    EXPECT_EQ(
        store_->Query("SELECT user_id, day, city FROM participations ORDER BY day, user_id"),
        (std::vector<std::vector<std::string>>{
            {"D2", "2030-06-14", "Lyon"}, {"D1", "2030-06-15", "Lyon"}, {"D2", "2030-06-15", "Paris"}}));
    EXPECT_EQ(Count("France", "Lyon"), "2|1");
    EXPECT_EQ(Confirm("D1", "France", "Lyon"), "alreadysaved");
    EXPECT_EQ(Confirm("D2", "France", "Lyon"), "alreadysaved");
    ASSERT_EQ(Register("D3"), "saved");
    ASSERT_EQ(Confirm("D3", "France", "Lyon"), "saved");
    EXPECT_EQ(Count("France", "Lyon"), "3|2");
    server_.reset();

    // The upgrade runs once; a restart reads the same counts back.
    Start();
    EXPECT_EQ(server_->log().find("schema version"), std::string::npos) << server_->log();
    EXPECT_EQ(Count("France", "Lyon"), "3|2");
    EXPECT_EQ(Count("France", "Lyon", kYesterday), "1|1");
    EXPECT_EQ(Confirm("D3", "France", "Lyon"), "alreadysaved");
}

TOLVANE_ON_BOTH_STORES(UpgradeTest);

// The migrations a SQLite store of the given schema version lacks, by their file names.
int SqliteMigrationsAfter(int version) {
    static const std::regex name(R"(([0-9]+)_[^.]+(\.sqlite)?\.sql)");
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TOLVANE_MIGRATIONS_DIR)) {
        std::smatch m;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, m, name) && std::stoi(m[1]) > version) ++n;
    }
    return n;
}

int Occurrences(const std::string& text, const std::string& word) {
    int n = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// A store of the schema the releases of today write (a dump made with them: demo data, four users, three
// participations, a contact message): whatever migrations come after it, they keep every row, run once,
// and say so.
TEST(UpgradeFromToday, EveryRowOfTodaysSchemaIsKeptAndEachChangeRunsOnceAndIsLogged) {
    TestStore store(StoreKind::Sqlite);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((store.data() + "/tolvane.db").c_str(), &db), SQLITE_OK);
        const std::string dump = ReadFile(std::string(TOLVANE_STORE_FIXTURES) + "/store-schema-7.sqlite.sql");
        ASSERT_EQ(sqlite3_exec(db, dump.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    const char* tables[] = {"users",     "participations", "counts", "contacts",
                            "countries", "protest_days",   "cities", "simulated_figures",
                            "settings",  "forgotten"};
    std::vector<std::string> before;
    for (const char* t : tables) before.push_back(store.QueryOne(std::string("SELECT count(*) FROM ") + t));
    ASSERT_EQ(before[0], "4");

    {
        StoreServer server(store, {"--today", kToday});
        EXPECT_EQ(Occurrences(server.log(), "to schema version"), SqliteMigrationsAfter(7)) << server.log();
        for (std::size_t i = 0; i < std::size(tables); ++i)
            EXPECT_EQ(store.QueryOne(std::string("SELECT count(*) FROM ") + tables[i]), before[i])
                << tables[i];
        const auto post = [&](const char* script, const Fields& fields) {
            return Post(server.port(), std::string("/tolvane/") + script, fields).body;
        };
        EXPECT_EQ(
            post("manif_number.php", {{"idCountry", "France"}, {"idCity", "Paris"}, {"idDate", kToday}}),
            "3|2");
        EXPECT_EQ(post("manif_confirm.php",
                       {{"idUser", "U1"}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}}),
                  "alreadysaved");
        EXPECT_EQ(post("manif_confirm.php",
                       {{"idUser", "U4"}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}}),
                  "saved");
    }
    EXPECT_NE(Admin(store, {"contacts"}).find("hello"), std::string::npos);
    StoreServer again(store, {"--today", kToday});
    EXPECT_EQ(again.log().find("schema version"), std::string::npos) << again.log();
    EXPECT_EQ(Post(again.port(), "/tolvane/manif_number.php",
                   {{"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}})
                  .body,
              "4|2");
}

}  // namespace
}  // namespace tolvane::test
