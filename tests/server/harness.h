// Runs the real tolvane-server binary and talks HTTP to it, for tests at the level the app sees.
#pragma once

#include <string>
#include <vector>

#include "postgres_url.h"
#include "tests/testkit/http_client.h"
#include "tests/testkit/loopback_server.h"
#include "tests/testkit/machine.h"
#include "tests/testkit/process.h"

namespace tolvane::test {

// Runs constant SQL of a test on the PostgreSQL database at url; every value as text.
std::vector<std::vector<std::string>> PostgresQuery(const std::string& url, const std::string& sql);

// The database a test runs against: a SQLite file in the data folder, or a fresh PostgreSQL database.
enum class StoreKind { Sqlite, Postgres };
std::string StoreName(StoreKind kind);

class TestStore {
  public:
    explicit TestStore(StoreKind kind);  // makes a temporary data folder and, for PostgreSQL, a database
    ~TestStore();
    TestStore(const TestStore&) = delete;
    const std::string& data() const { return data_; }
    // "--data DIR" and, for PostgreSQL, "--store URL".
    std::vector<std::string> Args() const;
    bool postgres() const { return !url_.empty(); }

    // Runs constant SQL of the test on the store's database; every value as text.
    std::vector<std::vector<std::string>> Query(const std::string& sql) const;
    // PostgreSQL: the url of the store's database on another server that holds it too (a replica).
    std::string UrlOn(const std::string& server) const { return WithDatabase(server, database_); }
    // The first value of the first row, or "(none)".
    std::string QueryOne(const std::string& sql) const;
    // PostgreSQL: ends every connection to the test's database, as a restart of the database does.
    void DropConnections() const;

    // Keeps every writer out of the participations until destroyed (or Release), as a frozen disk would.
    class WriteLock {
      public:
        explicit WriteLock(const TestStore& store);
        ~WriteLock() { Release(); }
        void Release();

      private:
        void* sqlite_ = nullptr;
        void* postgres_ = nullptr;
    };

  private:
    std::string data_;
    std::string database_;
    std::string url_;
};

CommandResult RunServerCommand(const std::vector<std::string>& args);
// Runs "serve" on the store with options, and fails the test unless it stops at start saying says.
void ExpectRefusedAtStart(const TestStore& store, const std::vector<std::string>& options,
                          const std::string& says);
// "admin" + store args + words; fails the test when the command fails.
std::string Admin(const TestStore& store, const std::vector<std::string>& words);

// "serve" on the store on 127.0.0.1 with a free port, with the store's args and extra ones; the
// constructor throws when it does not listen.
// wrapper: a program and its arguments that run the server (e.g. prlimit with its options and "--").
class StoreServer : public ServerProcess {
  public:
    StoreServer(const TestStore& store, const std::vector<std::string>& extra = {},
                const std::vector<std::string>& wrapper = {});
    // The port of the metrics front (--metrics-listen), 0 when the server logged none.
    int metricsPort() const { return metricsPort_; }

  private:
    int metricsPort_ = 0;
};

}  // namespace tolvane::test
