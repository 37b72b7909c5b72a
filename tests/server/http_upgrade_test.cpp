// A store written by an earlier version of the server: the participations and counts it holds survive
// the server's schema upgrade, and the once-per-day rule still covers them.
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

}  // namespace
}  // namespace tolvane::test
