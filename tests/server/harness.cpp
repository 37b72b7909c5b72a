#include "harness.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <regex>
#include <stdexcept>

#include "tests/testkit/machine.h"

namespace tolvane::test {

namespace {

// The caller owns the connection and must end it with PQfinish.
PGconn* PostgresConnect(const std::string& url) {
    PGconn* c = PQconnectdb(url.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish frees it. A
        // failed connection needs PQfinish too.
        std::string e = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("PostgreSQL: " + e);
    }
    return c;
}

// Leaves the connection open, so that WriteLock can hold a transaction across several calls. SQL
// NULL comes back as "", the same as an empty text.
std::vector<std::vector<std::string>> PostgresRun(PGconn* c, const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    const auto status = PQresultStatus(r);
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < PQntuples(r); ++i) {
        auto& row = rows.emplace_back();
        for (int j = 0; j < PQnfields(r); ++j) row.emplace_back(PQgetvalue(r, i, j));
    }
    std::string e = PQresultErrorMessage(r);
    PQclear(r);
    // Thrown only after PQclear, so a failed statement does not leak its result. The status and
    // the message were copied for this.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error("PostgreSQL: " + e);
    return rows;
}

// Opens without the create flag: a missing file is an error, not a new empty database. The caller
// closes the handle.
sqlite3* SqliteOpen(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed.
        // Closing a null handle does nothing.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    // The server may hold a lock on the same file. Statements wait up to 10 s for it before they
    // fail as busy.
    sqlite3_busy_timeout(db, 10000);
    return db;
}

std::vector<std::vector<std::string>> SqliteRun(sqlite3* db, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    char* error = nullptr;
    // Without captures the lambda converts to the C callback SQLite expects, so the rows travel
    // through the void pointer. Returning anything but 0 would abort the query.
    auto collect = [](void* out, int n, char** values, char**) {
        auto& row = static_cast<std::vector<std::vector<std::string>>*>(out)->emplace_back();
        for (int i = 0; i < n; ++i) row.emplace_back(values[i] ? values[i] : "");
        return 0;
    };
    if (sqlite3_exec(db, sql.c_str(), collect, &rows, &error) != SQLITE_OK) {
        // SQLite allocates the message; it is copied first and then freed, before the throw.
        std::string e = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error("SQLite: " + e);
    }
    return rows;
}

}  // namespace

std::string StoreName(StoreKind kind) { return kind == StoreKind::Sqlite ? "SQLite" : "PostgreSQL"; }

std::vector<std::vector<std::string>> PostgresQuery(const std::string& url, const std::string& sql) {
    const std::unique_ptr<PGconn, void (*)(PGconn*)> c(PostgresConnect(url), PQfinish);
    return PostgresRun(c.get(), sql);
}

TestStore::TestStore(StoreKind kind) : data_(TempDir("tolvane-server-test.")) {
    if (kind != StoreKind::Postgres) return;
    static std::atomic<int> counter{0};
    database_ = "tolvane_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
                std::to_string(std::time(nullptr));
    PostgresQuery(PostgresUrl(),
                  "CREATE DATABASE " + database_);  // a name we made of digits and letters, not input
    url_ = WithDatabase(PostgresUrl(), database_);
}

TestStore::~TestStore() {
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
    if (!database_.empty()) {
        try {
            PostgresQuery(PostgresUrl(), "DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
        } catch (...) {
        }
    }
}

std::vector<std::vector<std::string>> TestStore::Query(const std::string& sql) const {
    if (postgres()) return PostgresQuery(url_, sql);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(SqliteOpen(data_ + "/tolvane.db"), sqlite3_close);
    return SqliteRun(db.get(), sql);
}

std::string TestStore::QueryOne(const std::string& sql) const {
    const auto rows = Query(sql);
    return rows.empty() || rows[0].empty() ? "(none)" : rows[0][0];
}

void TestStore::DropConnections() const {
    PostgresQuery(PostgresUrl(), "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                                     database_ + "'");
}

TestStore::WriteLock::WriteLock(const TestStore& store) {
    if (store.postgres()) {
        PGconn* c = PostgresConnect(store.url_);
        postgres_ = c;
        PostgresRun(c, "BEGIN");
        // EXCLUSIVE mode blocks writers but still lets plain SELECTs through. Both tables must
        // already exist.
        PostgresRun(c, "LOCK TABLE participations, contacts IN EXCLUSIVE MODE");
    } else {
        sqlite3* db = SqliteOpen(store.data_ + "/tolvane.db");
        sqlite_ = db;
        // IMMEDIATE takes the write lock at once; a plain BEGIN would take it only at the first
        // write.
        SqliteRun(db, "BEGIN IMMEDIATE");
    }
}

// Can be called again, as the destructor does, because each handle is nulled once closed. The
// transaction changed nothing, so rolling back only frees the locks.
void TestStore::WriteLock::Release() {
    if (postgres_) {
        PostgresRun(static_cast<PGconn*>(postgres_), "ROLLBACK");
        PQfinish(static_cast<PGconn*>(postgres_));
        postgres_ = nullptr;
    }
    if (sqlite_) {
        SqliteRun(static_cast<sqlite3*>(sqlite_), "ROLLBACK");
        sqlite3_close(static_cast<sqlite3*>(sqlite_));
        sqlite_ = nullptr;
    }
}

std::vector<std::string> TestStore::Args() const {
    std::vector<std::string> a{"--data", data_};
    if (!url_.empty()) {
        a.push_back("--store");
        a.push_back(url_);
    }
    return a;
}

CommandResult RunServerCommand(const std::vector<std::string>& args) {
    std::vector<std::string> argv{TOLVANE_SERVER_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

void ExpectRefusedAtStart(const TestStore& store, const std::vector<std::string>& options,
                          const std::string& says) {
    std::vector<std::string> args{"serve", "--listen", "127.0.0.1:0"};
    for (auto& a : store.Args()) args.push_back(a);
    args.insert(args.end(), options.begin(), options.end());
    const auto r = RunServerCommand(args);
    EXPECT_NE(r.exitCode, 0) << says;
    EXPECT_NE(r.output.find(says), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("listening"), std::string::npos) << r.output;
}

std::string Admin(const TestStore& store, const std::vector<std::string>& words) {
    std::vector<std::string> args{"admin"};
    for (auto& a : store.Args()) args.push_back(a);
    args.insert(args.end(), words.begin(), words.end());
    auto r = RunServerCommand(args);
    // EXPECT records the failure but lets the test go on, so the output is returned even then.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

namespace {

std::vector<std::string> ServeArgs(const TestStore& store, const std::vector<std::string>& extra,
                                   const std::vector<std::string>& wrapper) {
    std::vector<std::string> argv = wrapper;
    for (const char* a :
         {TOLVANE_SERVER_BIN, "serve", "--listen", "127.0.0.1:0", "--threads", "4", "--refresh-ms", "200"})
        argv.push_back(a);
    for (auto& a : store.Args()) argv.push_back(a);
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
}

}  // namespace

StoreServer::StoreServer(const TestStore& store, const std::vector<std::string>& extra,
                         const std::vector<std::string>& wrapper)
    : ServerProcess(ServeArgs(store, extra, wrapper),
                    store.data() + "/server-" + std::to_string(std::rand()) + ".log") {
    if (!listening()) throw std::runtime_error(error());
    // Logged before the listening line, when there is a metrics front.
    static const std::regex metrics("metrics on http://127\\.0\\.0\\.1:([0-9]+)/metrics");
    std::smatch m;
    const std::string text = log();
    if (std::regex_search(text, m, metrics)) metricsPort_ = std::stoi(m[1]);
}

}  // namespace tolvane::test
