// The metrics front over HTTP: off unless asked for, apart from the public address, what each request
// moves, and a page that Prometheus's own checker takes while the server is busy.
// clang-format off
#include <utility>  // Boost 1.74 uses std::exchange without including it
// clang-format on
#include <atomic>
#include <boost/asio.hpp>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "server_fixture.h"

namespace tolvane::test {
namespace {

// The samples of a page: each line that is not a comment, "name{labels}" as written, to its value.
std::map<std::string, double> Samples(const std::string& page) {
    std::map<std::string, double> samples;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto blank = line.rfind(' ');
        samples[line.substr(0, blank)] = std::stod(line.substr(blank + 1));
    }
    return samples;
}

// promtool's verdict on a page: "" when it passes, else what it said. Fails the test when promtool is
// missing: script/packages.txt installs it (Debian's prometheus).
std::string Promtool(const std::string& page, const std::string& dir) {
    const std::string in = dir + "/scrape.txt", out = dir + "/promtool.out";
    std::ofstream(in) << page;
    const int status = std::system(("promtool check metrics <" + in + " >" + out + " 2>&1").c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        ADD_FAILURE() << "promtool is missing (Debian package prometheus, in script/packages.txt)";
    return status == 0 ? "" : "exit " + std::to_string(status) + ": " + ReadFile(out);
}

class MetricsTest : public ServerTest {
  protected:
    void StartWatched(std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--metrics-listen", "127.0.0.1:0"});
        Start(extra);
        ASSERT_NE(server_->metricsPort(), 0) << server_->log();
    }
    std::string Scrape() {
        auto r = Get(server_->metricsPort(), "/metrics");
        EXPECT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(r.contentType, "text/plain; version=0.0.4; charset=utf-8");
        return r.body;
    }
    std::string Contact(const std::string& from) {
        return Call("contact_email.php", {{"idfrom", from}, {"idsubject", "s"}, {"idmessage", "m"}});
    }
};

TEST_P(MetricsTest, EachRequestMovesItsCountersAndNoOthers) {
    StartWatched({"--new-users-per-hour", "2", "--contacts-per-hour", "1"});
    const std::string reg = "tolvane_registrations_total", part = "tolvane_participations_total",
                      contact = "tolvane_contact_messages_total",
                      refused = "tolvane_allowance_refusals_total", requests = "tolvane_http_requests_total",
                      front = "tolvane_http_front_answers_total";
    auto result = [](const std::string& family, const char* r) { return family + "{result=\"" + r + "\"}"; };
    auto route = [&](const char* name, const char* code) {
        return requests + "{route=\"" + name + "\",code=\"" + code + "\"}";
    };
    auto get = [this](const char* target) { Get(port(), target); };
    struct Case {
        const char* what;
        std::function<void()> request;
        std::map<std::string, double> moved;  // every counter that must move, by how much
    } cases[] = {
        {"a new user",
         [&] { Register("Ann1"); },
         {{result(reg, "saved"), 1}, {route("manif_add.php", "200"), 1}}},
        {"a malformed user id",
         [&] { Register("bad-id"); },
         {{result(reg, "not_saved"), 1}, {route("manif_add.php", "200"), 1}}},
        {"the allowance's second id",
         [&] { Register("Ben2"); },
         {{result(reg, "saved"), 1}, {route("manif_add.php", "200"), 1}}},
        {"a third id, past the allowance",
         [&] { Register("Cat3"); },
         {{result(reg, "not_saved"), 1},
          {refused + "{allowance=\"new_users\"}", 1},
          {route("manif_add.php", "200"), 1}}},
        {"a known id, past the allowance",
         [&] { Register("Ann1"); },
         {{result(reg, "saved"), 1}, {route("manif_add.php", "200"), 1}}},
        {"a participation",
         [&] { Confirm("Ann1", "France", "Lyon"); },
         {{result(part, "saved"), 1}, {route("manif_confirm.php", "200"), 1}}},
        {"the same user again",
         [&] { Confirm("Ann1", "France", "Paris"); },
         {{result(part, "already_saved"), 1}, {route("manif_confirm.php", "200"), 1}}},
        {"an unknown user",
         [&] { Confirm("Nobody9", "France", "Lyon"); },
         {{result(part, "not_saved_user"), 1}, {route("manif_confirm.php", "200"), 1}}},
        {"a country not open",
         [&] { Confirm("Ben2", "Germany", "Berlin"); },
         {{result(part, "not_saved"), 1}, {route("manif_confirm.php", "200"), 1}}},
        {"a contact message",
         [&] { Contact("ann@example.org"); },
         {{result(contact, "saved"), 1}, {route("contact_email.php", "200"), 1}}},
        {"a sender that is no address",
         [&] { Contact("nobody"); },
         {{result(contact, "not_saved"), 1}, {route("contact_email.php", "200"), 1}}},
        {"a second message, past the client's allowance",
         [&] { Contact("ann@example.org"); },
         {{result(contact, "not_saved"), 1},
          {refused + "{allowance=\"contacts_per_client\"}", 1},
          {route("contact_email.php", "200"), 1}}},
        {"a list file", [&] { get("/tolvane/countries.txt"); }, {{route("countries.txt", "200"), 1}}},
        {"a city list", [&] { get("/tolvane/manifsvillesFrance.txt"); }, {{route("manifsvilles", "200"), 1}}},
        {"the dashboard", [&] { get("/tolvane/dashboard/"); }, {{route("dashboard/", "200"), 1}}},
        {"a script asked with GET",
         [&] { get("/tolvane/manif_confirm.php"); },
         {{route("manif_confirm.php", "405"), 1}}},
        {"no such file", [&] { get("/tolvane/nothing.txt"); }, {{route("(other)", "404"), 1}}},
        {"outside the base path", [&] { get("/elsewhere"); }, {{route("(other)", "404"), 1}}},
        {"a request that is no HTTP",
         [&] { Raw(port(), "NONSENSE\r\n\r\n"); },
         {{front + "{code=\"400\"}", 1}}},
        {"a body over the limit",
         [&] {
             PostBody(port(), "/tolvane/contact_email.php", "idmessage=" + std::string(20000, 'x'),
                      "application/x-www-form-urlencoded");
         },
         {{front + "{code=\"413\"}", 1}}},
    };
    // What the cases may move: the counters of answers. The rest (timings, batches) moves on its own.
    auto counters = [&](const std::string& page) {
        std::map<std::string, double> c;
        for (const auto& [name, value] : Samples(page))
            for (const auto& family : {reg, part, contact, refused, requests, front})
                if (name.starts_with(family + "{")) c[name] = value;
        return c;
    };
    auto before = counters(Scrape());
    for (const Case& c : cases) {
        c.request();
        const auto after = counters(Scrape());
        for (const auto& [name, value] : after) {
            const double expected = before[name] + (c.moved.count(name) ? c.moved.at(name) : 0);
            EXPECT_EQ(value, expected) << c.what << ": " << name;
        }
        for (const auto& [name, delta] : c.moved) EXPECT_TRUE(after.count(name)) << c.what << ": " << name;
        before = after;
    }

    // Each route's latency histogram counts what its requests counted; the writer timed what it wrote.
    const auto samples = Samples(Scrape());
    for (const char* name : {"manif_add.php", "manif_confirm.php", "contact_email.php", "(other)"}) {
        double counted = 0;
        for (const auto& [sample, value] : samples)
            if (sample.starts_with(requests + "{route=\"" + name + "\"")) counted += value;
        EXPECT_EQ(
            samples.at("tolvane_http_request_duration_seconds_count{route=\"" + std::string(name) + "\"}"),
            counted)
            << name;
    }
    for (const char* h : {"tolvane_store_commit_duration_seconds", "tolvane_store_sync_duration_seconds",
                          "tolvane_store_batch_writes"})
        EXPECT_GE(samples.at(std::string(h) + "_count"), 1) << h;
    // Five writes at least (two users, a participation, a message), one batch each at most.
    EXPECT_GE(samples.at("tolvane_store_batch_writes_sum"), 4);
    EXPECT_GT(samples.at("tolvane_store_size_bytes"), 0);
    EXPECT_EQ(samples.at("tolvane_store_waiting_writes"), 0);
}

TEST_P(MetricsTest, OpenConnectionsAreThoseHeldOnThePublicAddress) {
    StartWatched();
    auto open = [this] { return Samples(Scrape()).at("tolvane_http_open_connections"); };
    auto waitFor = [&](double n) {
        for (int i = 0; i < 200 && open() != n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return open();
    };
    EXPECT_EQ(waitFor(0), 0);  // the scrapes' own connections are not counted
    {
        namespace net = boost::asio;
        net::io_context io;
        std::vector<net::ip::tcp::socket> held;
        for (int i = 0; i < 3; ++i) {
            held.emplace_back(io);
            held.back().connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port())});
        }
        EXPECT_EQ(waitFor(3), 3);
    }
    EXPECT_EQ(waitFor(0), 0);
}

// A scrape taken while participations arrive from several clients at once passes promtool, and the
// counters then agree with what the clients were told.
TEST_P(MetricsTest, AScrapeUnderLoadPassesPromtool) {
    StartWatched({"--new-users-per-hour", "0"});
    constexpr int kClients = 4, kEach = 60;
    std::atomic<int> saved{0}, running{kClients};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            for (int i = 0; i < kEach; ++i) {
                const std::string user = "L" + std::to_string(c) + "x" + std::to_string(i);
                Post(port(), "/tolvane/manif_add.php", {{"idUser", user}, {"idCountry", "France"}});
                auto r =
                    Post(port(), "/tolvane/manif_confirm.php",
                         {{"idUser", user}, {"idCountry", "France"}, {"idCity", "Lyon"}, {"idDate", kToday}});
                if (r.body == "saved") ++saved;
                Get(port(), "/tolvane/countries.txt");
            }
            --running;
        });
    int scrapes = 0;
    while (running > 0 || scrapes < 3) {
        EXPECT_EQ(Promtool(Scrape(), store_->data()), "") << "scrape " << scrapes;
        ++scrapes;
    }
    for (auto& t : clients) t.join();
    EXPECT_EQ(saved, kClients * kEach);
    const auto samples = Samples(Scrape());
    EXPECT_EQ(samples.at("tolvane_participations_total{result=\"saved\"}"), kClients * kEach);
    EXPECT_EQ(samples.at("tolvane_http_requests_total{route=\"countries.txt\",code=\"200\"}"),
              kClients * kEach);
}

TEST_P(MetricsTest, TheMetricsFrontServesOnlyTheMetricsPage) {
    StartWatched();
    const int m = server_->metricsPort();
    struct Case {
        const char* what;
        HttpReply reply;
        int status;
    } cases[] = {
        {"the page with a query", Get(m, "/metrics?x=1"), 200},
        {"HEAD", Head(m, "/metrics"), 200},
        {"POST", Post(m, "/metrics", {{"a", "b"}}), 405},
        {"another path", Get(m, "/"), 404},
        {"a public route", Get(m, "/tolvane/countries.txt"), 404},
        {"a path the page begins", Get(m, "/metricsx"), 404},
    };
    for (const Case& c : cases) EXPECT_EQ(c.reply.status, c.status) << c.what << ": " << c.reply.body;
    EXPECT_EQ(cases[1].reply.body, "");
    EXPECT_EQ(cases[2].reply.allow, "GET, HEAD");
    EXPECT_NE(Samples(cases[0].reply.body).count("tolvane_store_waiting_writes"), 0u);
    // A request that is no HTTP gets the front's own 400, as on the public address.
    EXPECT_NE(Raw(m, "NONSENSE\r\n\r\n").find("HTTP/1.1 400"), std::string::npos);
    // The public address has no metrics page.
    EXPECT_EQ(Get(port(), "/metrics").status, 404);
    EXPECT_EQ(Get(port(), "/tolvane/metrics").status, 404);
}

TEST_P(MetricsTest, WithoutTheOptionNothingListensForMetrics) {
    Start();
    EXPECT_EQ(server_->metricsPort(), 0);
    EXPECT_EQ(server_->log().find("metrics on"), std::string::npos) << server_->log();
    EXPECT_EQ(Get(port(), "/metrics").status, 404);
}

TEST_P(MetricsTest, ABadMetricsAddressStopsTheStart) {
    const std::pair<const char*, const char*> cases[] = {
        {"nonsense", "--metrics-listen takes HOST:PORT"},
        {"127.0.0.1:99999", "--metrics-listen takes HOST:PORT with a port from 0 to 65535"},
        {"127.0.0.1:x", "--metrics-listen takes HOST:PORT with a port from 0 to 65535"},
        {"not-an-address:0", "the metrics address: not an IP address: not-an-address"},
    };
    for (const auto& [bad, message] : cases) {
        const auto r = RunServerCommand(
            {"serve", "--data", store_->data(), "--listen", "127.0.0.1:0", "--metrics-listen", bad});
        EXPECT_NE(r.exitCode, 0) << bad;
        EXPECT_NE(r.output.find(message), std::string::npos) << bad << ": " << r.output;
    }
}

TOLVANE_ON_BOTH_STORES(MetricsTest);

}  // namespace
}  // namespace tolvane::test
