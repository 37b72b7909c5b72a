// Every SQL statement of the store, in the dialect common to SQLite and PostgreSQL. Constant text only.
#pragma once

#include "store/sql.h"

namespace tolvane::server::sql {

// CAST(… AS TEXT) tells PostgreSQL the type of a parameter that stands in a select list.
inline constexpr SqlStatement kInsertUser{
    0, "INSERT INTO users (id, country, seen_at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING"};
inline constexpr SqlStatement kInsertParticipation{
    1,
    "INSERT INTO participations (user_id, day, country, city) "
    "SELECT CAST($1 AS TEXT), CAST($2 AS TEXT), CAST($3 AS TEXT), CAST($4 AS TEXT) "
    "WHERE EXISTS (SELECT 1 FROM users WHERE id = $1) ON CONFLICT DO NOTHING"};
inline constexpr SqlStatement kUserExists{2, "SELECT 1 FROM users WHERE id = $1"};
inline constexpr SqlStatement kAddCount{
    3,
    "INSERT INTO counts (country, day, city, n) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (day, country, city) DO UPDATE SET n = counts.n + excluded.n"};
inline constexpr SqlStatement kInsertContact{
    4, "INSERT INTO contacts (received_at, sender, subject, message, id) VALUES ($1, $2, $3, $4, $5)"};
inline constexpr SqlStatement kCountsAll{5, "SELECT country, day, city, n FROM counts"};
inline constexpr SqlStatement kCountsRange{
    6, "SELECT country, day, city, n FROM counts WHERE day >= $1 AND day <= $2"};
inline constexpr SqlStatement kCountries{7, "SELECT name FROM countries"};
inline constexpr SqlStatement kDays{8, "SELECT country, day FROM protest_days"};
inline constexpr SqlStatement kCities{9, "SELECT country, line, position FROM cities"};
inline constexpr SqlStatement kSimulated{10, "SELECT country, day, city, n FROM simulated_figures"};
inline constexpr SqlStatement kSettings{11, "SELECT name, value FROM settings"};
inline constexpr SqlStatement kAddCountry{12,
                                          "INSERT INTO countries (name) VALUES ($1) ON CONFLICT DO NOTHING"};
inline constexpr SqlStatement kDeleteCountry{13, "DELETE FROM countries WHERE name = $1"};
inline constexpr SqlStatement kDeleteCountryDays{14, "DELETE FROM protest_days WHERE country = $1"};
inline constexpr SqlStatement kDeleteCountryCities{15, "DELETE FROM cities WHERE country = $1"};
inline constexpr SqlStatement kDeleteCountrySimulated{16, "DELETE FROM simulated_figures WHERE country = $1"};
inline constexpr SqlStatement kAddDay{
    17, "INSERT INTO protest_days (country, day) VALUES ($1, $2) ON CONFLICT DO NOTHING"};
inline constexpr SqlStatement kDeleteDay{18, "DELETE FROM protest_days WHERE country = $1 AND day = $2"};
inline constexpr SqlStatement kNextCityPosition{
    19, "SELECT COALESCE(MAX(position), 0) + 1 FROM cities WHERE country = $1"};
inline constexpr SqlStatement kAddCity{
    20, "INSERT INTO cities (country, line, position) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING"};
inline constexpr SqlStatement kDeleteCity{21, "DELETE FROM cities WHERE country = $1 AND line = $2"};
inline constexpr SqlStatement kDeleteSimulated{
    22, "DELETE FROM simulated_figures WHERE country = $1 AND day = $2"};
inline constexpr SqlStatement kAddSimulated{
    23, "INSERT INTO simulated_figures (country, day, city, n) VALUES ($1, $2, $3, $4)"};
inline constexpr SqlStatement kSetSetting{24,
                                          "INSERT INTO settings (name, value) VALUES ($1, $2) "
                                          "ON CONFLICT (name) DO UPDATE SET value = excluded.value"};
inline constexpr SqlStatement kContacts{25,
                                        "SELECT received_at, sender, subject, message, id FROM contacts "
                                        "ORDER BY received_at DESC, id DESC LIMIT $1"};
inline constexpr SqlStatement kMigrationVersions{26, "SELECT version FROM schema_migrations"};
inline constexpr SqlStatement kAddMigration{27, "INSERT INTO schema_migrations (version) VALUES ($1)"};
inline constexpr SqlStatement kCountryExists{28, "SELECT 1 FROM countries WHERE name = $1"};
inline constexpr SqlStatement kForgetParticipations{29, "DELETE FROM participations WHERE day < $1"};
inline constexpr SqlStatement kForgetContacts{30, "DELETE FROM contacts WHERE handed_at < $1"};
inline constexpr SqlStatement kUnmailed{
    31,
    "SELECT received_at, sender, subject, message, id FROM contacts "
    "WHERE handed_at IS NULL AND claimed_until < $1 AND id IS NOT NULL ORDER BY received_at, id LIMIT $2"};
// Taken only when no other mailer has taken it meanwhile.
inline constexpr SqlStatement kClaimContact{
    32, "UPDATE contacts SET claimed_until = $1 WHERE id = $2 AND handed_at IS NULL AND claimed_until < $3"};
inline constexpr SqlStatement kHandContact{
    33, "UPDATE contacts SET handed_at = $1 WHERE id = $2 AND handed_at IS NULL"};
// Allowances count in 1/3600 of a new id, so that the hourly refill is whole per second: perHour units a
// second up to perHour * 3600, one id costs 3600. The insert makes a full allowance; the update refills
// one for the time since it was last touched (never backwards, should servers' clocks differ).
inline constexpr SqlStatement kRefillAllowance{
    34,
    "INSERT INTO allowances (prefix, units, at) VALUES ($1, CAST($3 AS BIGINT) * 3600, CAST($2 AS BIGINT)) "
    "ON CONFLICT (prefix) DO UPDATE SET "
    "units = CASE WHEN excluded.at <= allowances.at THEN allowances.units "
    "WHEN allowances.units + (excluded.at - allowances.at) * (excluded.units / 3600) >= excluded.units "
    "THEN excluded.units "
    "ELSE allowances.units + (excluded.at - allowances.at) * (excluded.units / 3600) END, "
    "at = CASE WHEN excluded.at > allowances.at THEN excluded.at ELSE allowances.at END"};
inline constexpr SqlStatement kTakeAllowance{
    35, "UPDATE allowances SET units = units - 3600 WHERE prefix = $1 AND units >= 3600"};
inline constexpr SqlStatement kGiveBackAllowance{
    36, "UPDATE allowances SET units = units + 3600 WHERE prefix = $1"};
inline constexpr SqlStatement kForgetAllowances{37, "DELETE FROM allowances WHERE at < $1"};
// The day before which participations are refused (see the migration that made `forgotten`). A batch of
// participations reads it with a shared lock, which the raise waits for and which waits for the raise;
// SQLite, whose one writer excludes every other anyway, reads it without the clause.
inline constexpr SqlStatement kForgottenBefore{38, "SELECT before_day FROM forgotten WHERE id = 1 FOR SHARE"};
// Never lowered, should a server's clock be behind the others'.
inline constexpr SqlStatement kRaiseForgotten{
    39,
    "UPDATE forgotten SET before_day = CASE WHEN before_day < CAST($1 AS TEXT) THEN CAST($1 AS TEXT) "
    "ELSE before_day END WHERE id = 1"};

// kAddCount for kCountRows counts at once: SQLite spends about as much on starting a statement as on the
// row it adds, and a batch spread over many cities adds hundreds of counts. The text is made at compile
// time, so it is constant like every other statement's. Rows must not repeat a key within a statement.
inline constexpr int kCountRows = 16;
struct AddCountsText {
    char text[1024] = {};
    consteval AddCountsText() {
        int n = 0;
        auto put = [&](const char* s) {
            while (*s) text[n++] = *s++;
        };
        auto param = [&](int v) {
            put("$");
            if (v >= 10) text[n++] = static_cast<char>('0' + v / 10);
            text[n++] = static_cast<char>('0' + v % 10);
        };
        put("INSERT INTO counts (country, day, city, n) VALUES ");
        for (int row = 0; row < kCountRows; ++row) {
            put(row ? ", (" : "(");
            for (int column = 1; column <= 4; ++column) {
                if (column > 1) put(", ");
                param(4 * row + column);
            }
            put(")");
        }
        put(" ON CONFLICT (day, country, city) DO UPDATE SET n = counts.n + excluded.n");
    }
};
inline constexpr AddCountsText kAddCountsText;
inline constexpr SqlStatement kAddCounts{40, kAddCountsText.text};
// Who took part on the open days, for a store that keeps the once-per-day rule itself: SQLite only (its
// row ids), read a page at a time so that millions of rows are never held at once.
inline constexpr SqlStatement kOpenDayUsers{
    41,
    "SELECT rowid, day, user_id FROM participations WHERE rowid > $1 AND day >= $2 ORDER BY rowid LIMIT $3"};
// A participation whose user is known to exist; and every user, a page at a time (SQLite only, as above).
inline constexpr SqlStatement kAppendParticipation{
    42, "INSERT INTO participations (user_id, day, country, city) VALUES ($1, $2, $3, $4)"};
inline constexpr SqlStatement kUsersPage{
    43, "SELECT rowid, id FROM users WHERE rowid > $1 ORDER BY rowid LIMIT $2"};
// A user is kept while it is seen: a registration of a known id sees it; so does a link to a day, read when
// the days close (a participation writes nothing to users, which would cost the writer a random place in
// their tree each time). The last two run once a day: an id in an open day's link is seen, not deleted.
inline constexpr SqlStatement kSeeUser{44, "UPDATE users SET seen_at = $2 WHERE id = $1 AND seen_at < $2"};
inline constexpr SqlStatement kSeeClosedDays{45,
                                             "UPDATE users SET seen_at = $2 WHERE seen_at < $2 "
                                             "AND id IN (SELECT user_id FROM participations WHERE day < $1)"};
inline constexpr SqlStatement kSeeUnseenInOpenDays{
    46, "UPDATE users SET seen_at = $2 WHERE seen_at < $1 AND id IN (SELECT user_id FROM participations)"};
inline constexpr SqlStatement kForgetUsers{47, "DELETE FROM users WHERE seen_at < $1"};
// PostgreSQL only: whether the database is a streaming replica, and how far its log goes: on a primary as
// far as it is on disk (every commit acknowledged is, and a replica is sent no further), on a replica as
// far as it has replayed.
inline constexpr SqlStatement kLogPosition{
    48,
    "SELECT CAST(pg_is_in_recovery() AS TEXT), CAST(CASE WHEN pg_is_in_recovery() "
    "THEN pg_last_wal_replay_lsn() ELSE pg_current_wal_flush_lsn() END AS TEXT)"};
// The database's size, in each dialect: the two share no way to ask it.
inline constexpr SqlStatement kSqliteSize{
    49, "SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()"};
inline constexpr SqlStatement kPostgresSize{50, "SELECT pg_database_size(current_database())"};
inline constexpr int kStatementCount = 51;

inline constexpr const char* kCreateMigrationTable =
    "CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY)";

}  // namespace tolvane::server::sql
