#include "harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>  // Boost 1.74 uses std::exchange without including it

extern char** environ;

namespace tolvane::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

std::string Hex(unsigned char c) {
    static const char* digits = "0123456789ABCDEF";
    return std::string("%") + digits[c >> 4] + digits[c & 15];
}

HttpReply Exchange(int port, http::request<http::string_body> req) {
    HttpReply out;
    try {
        net::io_context io;
        beast::tcp_stream stream(io);
        stream.expires_after(std::chrono::seconds(30));
        stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
        req.set(http::field::host, "127.0.0.1");
        req.keep_alive(false);
        req.prepare_payload();
        http::write(stream, req);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        if (req.method() == http::verb::head) parser.skip(true);
        http::read(stream, buffer, parser);
        auto& res = parser.get();
        out.status = res.result_int();
        out.body = res.body();
        out.contentType = std::string(res[http::field::content_type]);
        out.allow = std::string(res[http::field::allow]);
        for (const auto& field : res) {
            std::string name(field.name_string());
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            out.headers[name] = std::string(field.value());
        }
    } catch (const std::exception&) {
        out.status = 0;
    }
    return out;
}

std::string TempDir(const char* prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

PGconn* PostgresConnect(const std::string& url) {
    PGconn* c = PQconnectdb(url.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        std::string e = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("PostgreSQL: " + e);
    }
    return c;
}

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
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error("PostgreSQL: " + e);
    return rows;
}

// Runs one statement on a PostgreSQL database (the server's maintenance database by default).
std::vector<std::vector<std::string>> PostgresExec(const std::string& sql,
                                                   const std::string& url = PostgresUrl()) {
    const std::unique_ptr<PGconn, void (*)(PGconn*)> c(PostgresConnect(url), PQfinish);
    return PostgresRun(c.get(), sql);
}

sqlite3* SqliteOpen(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    sqlite3_busy_timeout(db, 10000);
    return db;
}

std::vector<std::vector<std::string>> SqliteRun(sqlite3* db, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    char* error = nullptr;
    auto collect = [](void* out, int n, char** values, char**) {
        auto& row = static_cast<std::vector<std::vector<std::string>>*>(out)->emplace_back();
        for (int i = 0; i < n; ++i) row.emplace_back(values[i] ? values[i] : "");
        return 0;
    };
    if (sqlite3_exec(db, sql.c_str(), collect, &rows, &error) != SQLITE_OK) {
        std::string e = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error("SQLite: " + e);
    }
    return rows;
}

}  // namespace

std::string FormEncode(const Fields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += UrlEncode(name) + "=" + UrlEncode(value);
    }
    return out;
}

std::string UrlEncode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out += static_cast<char>(c);
        else
            out += Hex(c);
    }
    return out;
}

HttpReply Get(int port, const std::string& target, const Fields& headers) {
    http::request<http::string_body> req(http::verb::get, target, 11);
    for (const auto& [name, value] : headers) req.insert(name, value);
    return Exchange(port, std::move(req));
}

HttpReply Head(int port, const std::string& target, const Fields& headers) {
    http::request<http::string_body> req(http::verb::head, target, 11);
    for (const auto& [name, value] : headers) req.insert(name, value);
    return Exchange(port, std::move(req));
}

HttpReply Post(int port, const std::string& target, const Fields& fields,
               const std::vector<std::pair<std::string, std::string>>& headers) {
    http::request<http::string_body> req(http::verb::post, target, 11);
    req.set(http::field::content_type, "application/x-www-form-urlencoded");
    for (const auto& [name, value] : headers) req.set(name, value);
    req.body() = FormEncode(fields);
    return Exchange(port, std::move(req));
}

HttpReply PostBody(int port, const std::string& target, const std::string& body,
                   const std::string& contentType) {
    http::request<http::string_body> req(http::verb::post, target, 11);
    if (!contentType.empty()) req.set(http::field::content_type, contentType);
    req.body() = body;
    return Exchange(port, std::move(req));
}

std::string Raw(int port, const std::string& bytes) {
    net::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    net::write(socket, net::buffer(bytes));
    socket.shutdown(tcp::socket::shutdown_send);
    std::string out;
    beast::error_code ec;
    char buf[4096];
    for (;;) {
        const std::size_t n = socket.read_some(net::buffer(buf), ec);
        out.append(buf, n);
        if (ec) break;
    }
    return out;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string LastBody(const std::string& raw) {
    const auto blank = raw.rfind("\r\n\r\n");
    return blank == std::string::npos ? "" : raw.substr(blank + 4);
}

std::string StoreName(StoreKind kind) { return kind == StoreKind::Sqlite ? "SQLite" : "PostgreSQL"; }

std::vector<std::vector<std::string>> PostgresQuery(const std::string& url, const std::string& sql) {
    return PostgresExec(sql, url);
}

TestStore::TestStore(StoreKind kind) : data_(TempDir("tolvane-server-test.")) {
    if (kind != StoreKind::Postgres) return;
    static std::atomic<int> counter{0};
    database_ = "tolvane_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
                std::to_string(std::time(nullptr));
    PostgresExec("CREATE DATABASE " + database_);  // a name we made of digits and letters, not input
    url_ = WithDatabase(PostgresUrl(), database_);
}

TestStore::~TestStore() {
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
    if (!database_.empty()) {
        try {
            PostgresExec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
        } catch (...) {
        }
    }
}

std::vector<std::vector<std::string>> TestStore::Query(const std::string& sql) const {
    if (postgres()) return PostgresExec(sql, url_);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(SqliteOpen(data_ + "/tolvane.db"), sqlite3_close);
    return SqliteRun(db.get(), sql);
}

std::string TestStore::QueryOne(const std::string& sql) const {
    const auto rows = Query(sql);
    return rows.empty() || rows[0].empty() ? "(none)" : rows[0][0];
}

void TestStore::DropConnections() const {
    PostgresExec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + database_ +
                 "'");
}

TestStore::WriteLock::WriteLock(const TestStore& store) {
    if (store.postgres()) {
        PGconn* c = PostgresConnect(store.url_);
        postgres_ = c;
        PostgresRun(c, "BEGIN");
        PostgresRun(c, "LOCK TABLE participations, contacts IN EXCLUSIVE MODE");
    } else {
        sqlite3* db = SqliteOpen(store.data_ + "/tolvane.db");
        sqlite_ = db;
        SqliteRun(db, "BEGIN IMMEDIATE");
    }
}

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

namespace {
// all: the program (found on PATH) and its arguments.
pid_t SpawnProgram(std::vector<std::string> all, const std::string& logPath) {
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + all[0]);
    return pid;
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& logPath,
            const std::vector<std::string>& wrapper = {}) {
    std::vector<std::string> all = wrapper;
    all.push_back(TOLVANE_SERVER_BIN);
    all.insert(all.end(), args.begin(), args.end());
    return SpawnProgram(std::move(all), logPath);
}

void KillAndReap(pid_t& pid, int signal) {
    if (pid <= 0) return;
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

}  // namespace

CommandResult RunServerCommand(const std::vector<std::string>& args) {
    const std::string dir = TempDir("tolvane-cmd.");
    const std::string log = dir + "/out";
    const pid_t pid = Spawn(args, log);
    int status = 0;
    waitpid(pid, &status, 0);
    CommandResult r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(log)};
    std::filesystem::remove_all(dir);
    return r;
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
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

ServerProcess::ServerProcess(const TestStore& store, const std::vector<std::string>& extra,
                             const std::vector<std::string>& wrapper)
    : logPath_(store.data() + "/server-" + std::to_string(std::rand()) + ".log") {
    std::vector<std::string> args{"serve", "--listen",     "127.0.0.1:0", "--threads",
                                  "4",     "--refresh-ms", "200"};
    for (auto& a : store.Args()) args.push_back(a);
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = Spawn(args, logPath_, wrapper);
    static const std::regex line("listening on https?://127\\.0\\.0\\.1:([0-9]+)/");
    for (int i = 0; i < 1000; ++i) {  // up to 10 s for the store to open
        std::smatch m;
        const std::string text = ReadFile(logPath_);
        if (std::regex_search(text, m, line)) {
            port_ = std::stoi(m[1]);
            return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("the server stopped at start:\n" + text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Kill(SIGKILL);
    throw std::runtime_error("the server did not start:\n" + ReadFile(logPath_));
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) Kill(SIGTERM);
}

std::string ServerProcess::log() const { return ReadFile(logPath_); }

void ServerProcess::Kill(int signal) { KillAndReap(pid_, signal); }

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& logPath) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = SpawnProgram(std::move(all), logPath);
}

ChildProcess::~ChildProcess() { Kill(SIGTERM); }

void ChildProcess::Kill(int signal) { KillAndReap(pid_, signal); }

int FreePort() {
    net::io_context io;
    tcp::acceptor probe(io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    return probe.local_endpoint().port();
}

std::string AppDay(int offsetDays) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    local.tm_mday += offsetDays;
    local.tm_hour = 12;  // away from daylight-saving edges
    std::mktime(&local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%d/%m/%Y", &local);
    return buf;
}

}  // namespace tolvane::test
