// Runs the real tolvane-server binary and talks HTTP to it, for tests at the level the app sees.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "postgres_url.h"

namespace tolvane::test {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct HttpReply {
    int status = 0;  // 0: no reply (connection failed or closed)
    std::string body;
    std::string contentType;
    std::string allow;
    std::map<std::string, std::string> headers;  // every header line by its lower-case name
};

// application/x-www-form-urlencoded, as the app writes it.
std::string FormEncode(const Fields& fields);
// Percent-encodes everything but unreserved characters (for paths and queries).
std::string UrlEncode(const std::string& text);

// `headers` are added as they are, a name given twice on two lines.
HttpReply Get(int port, const std::string& target, const Fields& headers = {});
HttpReply Head(int port, const std::string& target, const Fields& headers = {});
HttpReply Post(int port, const std::string& target, const Fields& fields,
               const std::vector<std::pair<std::string, std::string>>& headers = {});
HttpReply PostBody(int port, const std::string& target, const std::string& body,
                   const std::string& contentType);
// Sends bytes as they are and returns everything the server sent back until it closed the connection.
std::string Raw(int port, const std::string& bytes);
// The whole file, or "" when it cannot be read.
std::string ReadFile(const std::string& path);
// The body of the last reply in what Raw returned.
std::string LastBody(const std::string& raw);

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

struct CommandResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};
CommandResult RunServerCommand(const std::vector<std::string>& args);
// Runs "serve" on the store with options, and fails the test unless it stops at start saying says.
void ExpectRefusedAtStart(const TestStore& store, const std::vector<std::string>& options,
                          const std::string& says);
// "admin" + store args + words; fails the test when the command fails.
std::string Admin(const TestStore& store, const std::vector<std::string>& words);

class ServerProcess {
  public:
    // Starts "serve" on 127.0.0.1 with a free port, with the store's args and extra ones; waits until it
    // logs the line with its address.
    // wrapper: a program and its arguments that run the server (e.g. prlimit with its options and "--").
    ServerProcess(const TestStore& store, const std::vector<std::string>& extra = {},
                  const std::vector<std::string>& wrapper = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;

    int port() const { return port_; }
    std::string log() const;
    void Kill(int signal);  // sends the signal and reaps the process
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string logPath_;
};

// Another program a test needs (HAProxy), with its output in logPath; stopped with SIGTERM at the end.
class ChildProcess {
  public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::string& logPath);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    void Kill(int signal);  // sends the signal and reaps the process

  private:
    pid_t pid_ = -1;
};

// A TCP port on 127.0.0.1 that nobody listened on a moment ago, for programs that cannot take port 0.
int FreePort();

// Today's date of this machine, "dd/MM/yyyy", offset by some days.
std::string AppDay(int offsetDays = 0);

}  // namespace tolvane::test
