// The server under pressure: contact floods, a mail command that hangs, a store that stalls, a database
// that drops its connections, and clients that take every descriptor.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "server_fixture.h"

namespace tolvane::test {
namespace {

using PressureTest = ServerTest;

// A connection of our own, with a receive timeout, for holding descriptors of the server.
class Connection {
  public:
    explicit Connection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval t{3, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Connection() { close(fd_); }
    Connection(const Connection&) = delete;

    bool Send(const std::string& bytes) {
        return connected_ &&
               send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // True when the server closed the connection within the receive timeout, whatever it sent before.
    bool ClosedByServer() {
        char buf[4096];
        for (;;) {
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return n == 0;
        }
    }

    // One kept-alive request; true when its reply arrived within the timeout.
    bool Request() {
        if (!Send("GET /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\n\r\n")) return false;
        std::string got;
        char buf[4096];
        while (got.find("France") == std::string::npos) {
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return false;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got.starts_with("HTTP/1.1 200");
    }

  private:
    int fd_;
    bool connected_ = false;
};

// Processor seconds the process has used.
double CpuSeconds(pid_t pid) {
    std::istringstream in(ReadFile("/proc/" + std::to_string(pid) + "/stat"));
    std::string field;
    long ticks = 0;
    for (int i = 1; in >> field && i <= 15; ++i)
        if (i == 14 || i == 15) ticks += std::stol(field);  // utime, stime
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int OpenDescriptors(pid_t pid) {
    int n = 0;
    for ([[maybe_unused]] const auto& e :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        ++n;
    return n;
}

TEST_P(PressureTest, ContactMessagesAreLimitedPerClientPerNetworkAndInAllAndMailedAtABoundedRate) {
    const std::string mailed = store_->data() + "/mailed.txt";
    Start({"--trusted-proxy", "127.0.0.1", "--contacts-per-hour", "2", "--contacts-per-hour-network", "3",
           "--contacts-stored-per-hour", "7", "--contacts-per-hour-all", "2", "--mail-command",
           "tee -a " + mailed});
    int sent = 0;
    auto send = [&](const std::string& from) {
        return Post(port(), "/tolvane/contact_email.php",
                    {{"idfrom", "a@b.org"}, {"idsubject", "s"}, {"idmessage", std::to_string(++sent)}},
                    {{"X-Forwarded-For", from}})
            .body;
    };
    EXPECT_EQ(send("198.51.100.1"), "emailok");
    EXPECT_EQ(send("198.51.100.1"), "emailok");
    EXPECT_EQ(send("198.51.100.1"), "emailnotok");  // the client's allowance is spent
    EXPECT_EQ(send("198.51.100.2"), "emailok");
    EXPECT_EQ(send("198.51.100.3"), "emailnotok");  // its network's (/24) is spent
    EXPECT_EQ(send("2001:db8:1:1::1"), "emailok");
    EXPECT_EQ(send("2001:db8:1:1::2"), "emailok");
    EXPECT_EQ(send("2001:db8:1:2::1"), "emailok");
    EXPECT_EQ(send("2001:db8:1:3::1"), "emailnotok");  // its network's (/48) is spent
    // Past the mail's hourly rate the messages are still taken: they wait to be mailed.
    EXPECT_EQ(send("203.0.113.1"), "emailok");
    EXPECT_EQ(send("192.0.2.1"), "emailnotok");  // seven stored this hour: as many as may be
    EXPECT_EQ(store_->QueryOne("SELECT COUNT(*) FROM contacts"), "7");
    std::string waiting;
    for (int i = 0;
         i < 200 &&
         (waiting = store_->QueryOne("SELECT COUNT(*) FROM contacts WHERE handed_at IS NULL")) != "5";
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(waiting, "5");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(ReadFile(mailed), "Reply-To: a@b.org\nSubject: s\n\n1\nReply-To: a@b.org\nSubject: s\n\n2\n")
        << "the oldest two, and no more this hour";
    EXPECT_EQ(store_->QueryOne("SELECT COUNT(*) FROM contacts WHERE handed_at IS NULL"), "5");
}

TEST_P(PressureTest, FiftyClientsDoNotShutTheContactFormForTheOthers) {
    // Each of 50 clients in networks of their own sends its allowance of 10 (500: the mail's hourly
    // rate); another client can still send.
    Start({"--trusted-proxy", "127.0.0.1"});
    auto send = [&](const std::string& from) {
        return Post(port(), "/tolvane/contact_email.php",
                    {{"idfrom", "a@b.org"}, {"idsubject", "s"}, {"idmessage", "m"}},
                    {{"X-Forwarded-For", from}})
            .body;
    };
    int ok = 0;
    for (int c = 0; c < 50; ++c)
        for (int i = 0; i < 11; ++i) ok += send("10." + std::to_string(c) + ".0.1") == "emailok";
    EXPECT_EQ(ok, 500);
    EXPECT_EQ(send("198.51.100.1"), "emailok");
}

TEST_P(PressureTest, TheMailQueueIsTheStoreAndAStopDoesNotWaitForIt) {
    Start({"--mail-command", "sleep 20"});
    for (const char* m : {"one", "two", "three"})
        ASSERT_EQ(Call("contact_email.php", {{"idfrom", "a@b.org"}, {"idsubject", "s"}, {"idmessage", m}}),
                  "emailok");
    std::string held;
    for (int i = 0;
         i < 100 && (held = store_->QueryOne("SELECT COUNT(*) FROM contacts WHERE claimed_until > 0")) != "1";
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(held, "1");
    const auto before = std::chrono::steady_clock::now();
    server_->Kill(SIGTERM);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(8));

    // Stored and not yet mailed: mailed after the restart (the one whose command was stopped waits its
    // turn to be tried again).
    const std::string mailed = store_->data() + "/mailed.txt";
    Start({"--mail-command", "tee -a " + mailed});
    std::string waiting;
    for (int i = 0;
         i < 200 &&
         (waiting = store_->QueryOne("SELECT COUNT(*) FROM contacts WHERE handed_at IS NULL")) != "1";
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(waiting, "1");
    EXPECT_EQ(ReadFile(mailed),
              "Reply-To: a@b.org\nSubject: s\n\ntwo\nReply-To: a@b.org\nSubject: s\n\nthree\n");
}

TEST_P(PressureTest, AStalledStoreAnswers503AndTheRetryCountsOnce) {
    Start({"--reply-timeout-ms", "300"});
    ASSERT_EQ(Register("S1"), "saved");
    auto lock = std::make_unique<TestStore::WriteLock>(*store_);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        lock->Release();
    });
    const Fields confirm{{"idUser", "S1"}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}};
    EXPECT_EQ(Post(port(), "/tolvane/manif_confirm.php", confirm).status, 503);
    release.join();
    // The write committed once the store moved again; the client's retry does not count twice.
    std::string again;
    for (int i = 0;
         i < 100 && (again = Post(port(), "/tolvane/manif_confirm.php", confirm).body) != "alreadysaved"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(again, "alreadysaved");
    EXPECT_EQ(Count("France", "Lyon"), "1|1");
}

TEST_P(PressureTest, AStopCommitsWhatIsQueued) {
    Start({"--reply-timeout-ms", "200", "--mail-command", "true"});
    auto lock = std::make_unique<TestStore::WriteLock>(*store_);
    EXPECT_EQ(Post(port(), "/tolvane/contact_email.php",
                   {{"idfrom", "a@b.org"}, {"idsubject", "s"}, {"idmessage", "m"}})
                  .status,
              503);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        lock->Release();
    });
    server_->Kill(SIGTERM);  // while the message waits for the store
    release.join();
    EXPECT_EQ(store_->QueryOne("SELECT COUNT(*) FROM contacts"), "1");
}

TEST_P(PressureTest, ConnectionsTheDatabaseClosedAreReplacedWithoutAnError) {
    if (GetParam() != StoreKind::Postgres) GTEST_SKIP() << "only a database server closes connections";
    Start({"--new-users-per-hour", "0"});
    std::vector<std::thread> warm;
    for (int t = 0; t < 8; ++t)
        warm.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) Register("R" + std::to_string(t) + "x" + std::to_string(i));
        });
    for (auto& t : warm) t.join();
    store_->DropConnections();
    for (int i = 0; i < 20; ++i) {
        const auto r = Post(port(), "/tolvane/manif_confirm.php",
                            {{"idUser", "R0x" + std::to_string(i)},
                             {"idCountry", "France"},
                             {"idCity", "Lyon"},
                             {"idDate", kToday}});
        EXPECT_EQ(r.status, 200) << i << ": " << r.body;
        EXPECT_EQ(r.body, "saved") << i;
    }
}

TEST_P(PressureTest, TheSoftDescriptorLimitIsRaisedToTheHardOne) {
    server_ = std::make_unique<StoreServer>(
        *store_, std::vector<std::string>{"--today", kToday},
        std::vector<std::string>{"/usr/bin/prlimit", "--nofile=256:1500", "--"});
    const std::string limits = ReadFile("/proc/" + std::to_string(server_->pid()) + "/limits");
    EXPECT_NE(limits.find("Max open files            1500                 1500"), std::string::npos)
        << limits;
}

TEST_P(PressureTest, OutOfDescriptorsTheServerWaitsAndClosesSilentThenIdleConnections) {
#ifdef TOLVANE_SANITIZED
    // The sanitizers' runtime opens a pipe to check a type; out of descriptors it cannot, and reports an
    // invalid object where there is none.
    GTEST_SKIP() << "out of descriptors, the sanitizer runtime reports false errors";
#endif
    constexpr int kLimit = 96;
    server_ = std::make_unique<StoreServer>(
        *store_, std::vector<std::string>{"--today", kToday, "--connections-per-address", "0"},
        std::vector<std::string>{"/usr/bin/prlimit",
                                 "--nofile=" + std::to_string(kLimit) + ":" + std::to_string(kLimit), "--"});
    Connection early(port());
    ASSERT_TRUE(early.Request());
    const int more = kLimit - OpenDescriptors(server_->pid()) + 20;
    {
        // Connections that never send a byte take every descriptor and more wait behind them; the accept
        // must not spin meanwhile. The oldest silent ones are closed, so that a new client is served, and
        // the kept-alive client keeps its connection.
        std::vector<std::unique_ptr<Connection>> silent;
        for (int i = 0; i < more; ++i) silent.push_back(std::make_unique<Connection>(port()));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double cpu = CpuSeconds(server_->pid());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_LT(CpuSeconds(server_->pid()) - cpu, 0.3);
        EXPECT_EQ(Get(port(), "/tolvane/countries.txt").status, 200);
        EXPECT_TRUE(early.Request());
        EXPECT_TRUE(silent.front()->ClosedByServer());
    }
    // Kept-alive connections that wait for a next request give way to new clients.
    std::vector<std::unique_ptr<Connection>> kept;
    int answered = 0;
    for (int i = 0; i < more; ++i) {
        kept.push_back(std::make_unique<Connection>(port()));
        answered += kept.back()->Request();
    }
    EXPECT_EQ(answered, more);
    EXPECT_EQ(Get(port(), "/tolvane/countries.txt").status, 200);
}

TEST_P(PressureTest, AConnectionIsClosedWhenItKeepsTheServerWaitingPastItsTimeout) {
    Start({"--connection-timeout-seconds", "1"});
    // Each request moves the deadline: requests half a second apart keep a connection open past it.
    Connection steady(port());
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(steady.Request()) << "request " << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // A header that never ends is cut at the deadline, not before.
    Connection stalled(port());
    ASSERT_TRUE(stalled.Send("GET /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\n"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(stalled.ClosedByServer());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
}

TEST_P(PressureTest, ConnectionsAreCappedPerAddress) {
    Start({"--connections-per-address", "3"});
    std::vector<std::unique_ptr<Connection>> open;
    for (int i = 0; i < 3; ++i) open.push_back(std::make_unique<Connection>(port()));
    ASSERT_TRUE(open[0]->Request());
    EXPECT_EQ(Get(port(), "/tolvane/countries.txt").status, 0);
    open.pop_back();
    int status = 0;
    for (int i = 0; i < 40 && (status = Get(port(), "/tolvane/countries.txt").status) != 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(status, 200);
}

TOLVANE_ON_BOTH_STORES(PressureTest);

// A PostgreSQL cluster of the test's own, so that restarting it leaves the shared one to the other tests.
// Made as script/with-postgres makes that one (a root user runs it as the same owner).
class OwnPostgres {
  public:
    OwnPostgres() {
        char dir[] = "/tmp/tolvane-pg-restart.XXXXXX";
        dir_ = mkdtemp(dir) ? dir : "";
        port_ = FreePort();
        if (getuid() == 0)
            as_ = "runuser -u $(id -u postgres >/dev/null 2>&1 && echo postgres || echo tolvane-pg) -- ";
        ok_ =
            !dir_.empty() &&
            Shell("chmod 755 " + dir_ + (as_.empty() ? "" : " && chown " + Owner() + " " + dir_)) &&
            Shell(as_ + kBin + "/initdb -D " + dir_ +
                  "/data -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >" + dir_ + "/initdb.log 2>&1") &&
            PgCtl("-l " + dir_ + "/server.log -t 30 -o '-c listen_addresses=127.0.0.1 -c port=" +
                  std::to_string(port_) + " -c unix_socket_directories=" + dir_ + "' start");
    }
    ~OwnPostgres() {
        PgCtl("-m immediate stop");
        std::filesystem::remove_all(dir_);
    }
    bool ok() const { return ok_; }
    std::string url() const {
        return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/postgres";
    }
    // A fast restart: every session ended, transactions in flight rolled back, then started again.
    bool Restart() { return PgCtl("-m fast -t 30 restart"); }

  private:
    static constexpr const char* kBin = "/usr/lib/postgresql/15/bin";
    static bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }
    std::string Owner() const {
        return "$(id -u postgres >/dev/null 2>&1 && echo postgres || echo tolvane-pg)";
    }
    bool PgCtl(const std::string& what) {
        return Shell(as_ + kBin + "/pg_ctl -D " + dir_ + "/data -w " + what + " >>" + dir_ +
                     "/pg_ctl.log 2>&1");
    }
    std::string dir_, as_;
    int port_ = 0;
    bool ok_ = false;
};

TEST(PostgresRestartTest, WritesDuringARestartAreAnsweredOnceItIsBack) {
    if (PostgresUrl().empty())
        GTEST_SKIP() << "TOLVANE_TEST_PG_URL is not set; script/with-postgres runs these tests on PostgreSQL";
    OwnPostgres postgres;
    ASSERT_TRUE(postgres.ok()) << "initdb or pg_ctl failed";
    setenv("TOLVANE_TEST_PG_URL", postgres.url().c_str(), 1);  // this process's stores go to it
    TestStore store(StoreKind::Postgres);
    Admin(store, {"--today", kToday, "demo"});
    StoreServer server(store, {"--today", kToday, "--new-users-per-hour", "0"});

    // Clients register and take part without a pause, before, during and after the restart.
    std::atomic<bool> stop{false};
    std::atomic<int> saved{0};  // ids registered and counted, each answered saved
    std::mutex mutex;
    std::vector<std::string> wrong;  // replies other than saved
    std::set<std::string> wrongIds;
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t)
        clients.emplace_back([&, t] {
            for (int i = 0; !stop; ++i) {
                const std::string id = "P" + std::to_string(t) + "x" + std::to_string(i);
                bool right = true;
                for (const auto& [script, fields] : std::vector<std::pair<std::string, Fields>>{
                         {"manif_add.php", {{"idUser", id}, {"idCountry", "France"}}},
                         {"manif_confirm.php",
                          {{"idUser", id},
                           {"idCountry", "France"},
                           {"idCity", "Lyon"},
                           {"idDate", kToday}}}}) {
                    const auto r = Post(server.port(), "/tolvane/" + script, fields);
                    if (r.status == 200 && r.body == "saved") continue;
                    right = false;
                    std::lock_guard lock(mutex);
                    wrong.push_back(script + " " + id + ": " + std::to_string(r.status) + " " + r.body);
                    wrongIds.insert(id);
                }
                if (right) ++saved;
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int before = saved;
    const auto restartBegan = std::chrono::steady_clock::now();
    ASSERT_TRUE(postgres.Restart());
    const auto restart = std::chrono::steady_clock::now() - restartBegan;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stop = true;
    for (auto& c : clients) c.join();
    // The figures of the run, for the README's record of this attack (ctest -V shows them).
    std::printf(
        "restart of %lld ms under load: %d ids registered and counted, %zu other replies\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(restart).count()),
        saved.load(), wrong.size());
    EXPECT_GT(before, 0);
    EXPECT_GT(saved.load(), before) << "nothing was written after the restart";
    // Only a commit under way when the database ended its sessions may be answered 503 (it may have been
    // applied): at most the one request each client had in flight then.
    EXPECT_LE(wrongIds.size(), 4u) << wrong.size() << " wrong replies (restart took "
                                   << std::chrono::duration_cast<std::chrono::milliseconds>(restart).count()
                                   << " ms), the first: " << wrong.front() << "\n"
                                   << server.log();
    // Sent again, each is taken or found taken, and counted once.
    for (const std::string& id : wrongIds) {
        EXPECT_EQ(
            Post(server.port(), "/tolvane/manif_add.php", {{"idUser", id}, {"idCountry", "France"}}).body,
            "saved");
        const auto again =
            Post(server.port(), "/tolvane/manif_confirm.php",
                 {{"idUser", id}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}});
        EXPECT_TRUE(again.body == "saved" || again.body == "alreadysaved") << id << ": " << again.body;
    }
    const int confirmed = saved + static_cast<int>(wrongIds.size());
    EXPECT_EQ(Post(server.port(), "/tolvane/manif_number.php",
                   {{"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}})
                  .body,
              std::to_string(confirmed) + "|" + std::to_string(confirmed));
}

}  // namespace
}  // namespace tolvane::test
