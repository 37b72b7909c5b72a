// The libcurl client against a real HTTP server on loopback.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/linux/curl_http.h"
#include "tests/testkit/loopback_server.h"

namespace tolvane {
namespace {

using test::FreePort;
using test::LoopbackServer;
using test::SendAll;

// Polls as a frame loop would, until the request is done (or a generous bound is reached).
void Finish(CurlHttp& http, const Request& r) {
    // Waits at most 10 ms a round, so 2000 rounds give up after about 20 seconds. Giving up is
    // silent, which is why callers check Done() themselves before they trust the result.
    for (int i = 0; i < 2000 && !r.Done(); ++i) {
        http.WaitForActivity(0.01);
        http.Poll();
    }
}

TEST(CurlHttp, PostsFieldsInOrderUrlEncodedAsUtf8) {
    LoopbackServer server;
    server.Route("/tolvane/manif_confirm.php", 200, "OK");
    CurlHttp http;
    // The keys are deliberately not in alphabetical order, so a client that sorted its fields
    // would fail the body check below.
    Request r = http.PostForm(
        server.Url("/tolvane/manif_confirm.php"),
        {{"zeta", "Côte d Ivoire"}, {"alpha", "a&b=c+d"}, {"mid", "14/09/2021"}, {"empty", ""}});
    EXPECT_FALSE(r.Done());  // never completes inside the call
    EXPECT_TRUE(http.Pending());
    Finish(http, r);
    ASSERT_TRUE(r.Done());
    EXPECT_FALSE(r.Failed()) << r.Error();
    EXPECT_EQ(r.Status(), 200);
    EXPECT_EQ(r.Text(), "OK");
    EXPECT_FALSE(http.Pending());

    // The server records a request before it writes the reply, so once the client is done the
    // record is complete and no further waiting is needed.
    auto received = server.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].headers["content-type"], "application/x-www-form-urlencoded");
    // A blank becomes +, so a literal + must become %2B to stay distinct; ô is two bytes in UTF-8
    // and gives %C3%B4. The empty field keeps its name and equals sign.
    EXPECT_EQ(received[0].body, "zeta=C%C3%B4te+d+Ivoire&alpha=a%26b%3Dc%2Bd&mid=14%2F09%2F2021&empty=");
}

// A server that keeps its connections open and answers "ok", except that it reads the first POST and drops
// its connection without a word, as a server does that closes an idle keep-alive connection.
class DroppingServer {
  public:
    DroppingServer() : listener_(test::ListenOnLoopback(port_)) {
        thread_ = std::thread([this] { Serve(); });
    }
    ~DroppingServer() {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Posts() const { return posts_; }

  private:
    // One whole request (head and Content-Length body) taken from the front of `data`; false at the end.
    static bool ReadRequest(int fd, std::string& data, std::string& request) {
        char buf[4096];
        while (true) {
            std::size_t head = data.find("\r\n\r\n");
            if (head != std::string::npos) {
                // Matches the header with the exact capitals libcurl writes. The test at < head
                // covers two cases at once: npos is the largest value, so a missing header gives
                // length 0, and a match inside the body is ignored. The 16 skips the name, colon
                // and blank.
                std::size_t at = data.find("Content-Length: ");
                std::size_t length = at < head ? std::stoul(data.substr(at + 16)) : 0;
                if (data.size() >= head + 4 + length) {
                    request = data.substr(0, head + 4 + length);
                    // Bytes after the request stay in data for the next call, because a keep-alive
                    // connection can deliver the start of the next request in the same read.
                    data.erase(0, request.size());
                    return true;
                }
            }
            pollfd p{fd, POLLIN, 0};
            // Two seconds of silence end the connection, so an idle client cannot hold the thread
            // for good.
            if (poll(&p, 1, 2000) <= 0) return false;
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) return false;
            data.append(buf, static_cast<std::size_t>(n));
        }
    }
    // Serves one connection at a time and stays on it until it ends. The 20 ms poll lets the loop
    // notice stop_ when nobody connects.
    void Serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            std::string data, request;
            while (!stop_ && ReadRequest(fd, data, request)) {
                // The counter rises only for POSTs, and also for the dropped one. A repeated POST
                // would therefore be answered with 200 and raise the count to 2, and the test
                // would see both.
                if (request.starts_with("POST") && posts_++ == 0) break;  // read, then dropped unanswered
                // Without a Connection: close header an HTTP/1.1 connection stays open, which lets
                // the client reuse it for its next request.
                if (!SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")) break;
            }
            close(fd);
        }
    }

    int port_ = 0;
    int listener_;
    std::atomic<bool> stop_{false};
    std::atomic<int> posts_{0};
    std::thread thread_;
};

// The app must never repeat what the user did not ask for: a POST whose connection drops fails, once.
TEST(CurlHttp, ARequestIsSentOnceEvenWhenItsConnectionDrops) {
    DroppingServer server;
    CurlHttp http;
    // The GET comes first to leave an open connection behind. A reused connection that dies before
    // any answer is the case in which libcurl by itself sends the request again on a new one.
    Request first = http.Get(server.Url("/tolvane/countries.txt"));
    Finish(http, first);
    ASSERT_FALSE(first.Failed()) << first.Error();
    Request post = http.PostForm(server.Url("/tolvane/manif_confirm.php"), {{"idUser", "AZ10az10AAAJ"}});
    Finish(http, post);
    ASSERT_TRUE(post.Done());
    EXPECT_TRUE(post.Failed());
    // No status line ever arrived, so the status stays 0.
    EXPECT_EQ(post.Status(), 0);
    EXPECT_EQ(server.Posts(), 1);
}

TEST(CurlHttp, ErrorStatusesFailButKeepTheirStatus) {
    LoopbackServer server;
    struct Case {
        int status;
        bool failed;
    } cases[] = {{200, false}, {204, false}, {299, false}, {300, true}, {304, true},
                 {399, true},  {400, true},  {404, true},  {500, true}, {503, true}};
    for (const Case& c : cases) server.Route("/s" + std::to_string(c.status), c.status, "body");
    CurlHttp http;
    for (const Case& c : cases) {
        Request r = http.Get(server.Url("/s" + std::to_string(c.status)));
        Finish(http, r);
        ASSERT_TRUE(r.Done()) << c.status;
        EXPECT_EQ(r.Failed(), c.failed) << c.status;
        EXPECT_EQ(r.Status(), c.status);
    }
    // A file the server does not have.
    Request missing = http.Get(server.Url("/tolvane/languages/French.txt"));
    Finish(http, missing);
    EXPECT_TRUE(missing.Failed());
    EXPECT_EQ(missing.Status(), 404);
}

// A redirect is never followed, whatever its kind and method: the 3xx is the answer, and a failure. A 307
// would send the participation to another address; a portal's 302 would give its page as the list.
TEST(CurlHttp, RedirectsAreNotFollowedAndFail) {
    LoopbackServer server;
    server.Route("/elsewhere/manif_confirm.php", 200, "saved");
    server.Route("/portal", 200, "<html>Log in</html>");
    const std::string away = "Location: " + server.Url("/elsewhere/manif_confirm.php") + "\r\n";
    CurlHttp http;
    for (int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        server.Route("/tolvane/manif_confirm.php", status, "", away);
        server.Route("/tolvane/countries.txt", status, "moved", "Location: /portal\r\n");
        Request post = http.PostForm(server.Url("/tolvane/manif_confirm.php"), {{"idUser", "AZ10az10AAAJ"}});
        Request get = http.Get(server.Url("/tolvane/countries.txt"));
        Finish(http, post);
        Finish(http, get);
        for (const Request* r : {&post, &get}) {
            ASSERT_TRUE(r->Done());
            EXPECT_TRUE(r->Failed()) << r->Url();
            EXPECT_EQ(r->Status(), status);
            EXPECT_EQ(r->Error(), "HTTP status " + std::to_string(status));
        }
        EXPECT_NE(get.Text(), "<html>Log in</html>");
    }
    for (const auto& r : server.Received()) EXPECT_TRUE(r.target.starts_with("/tolvane/")) << r.target;
    EXPECT_EQ(server.Received().size(), 10u);
}

TEST(CurlHttp, TransportFailuresFailWithoutStatus) {
    CurlHttp http;
    Request refused = http.Get("http://127.0.0.1:" + std::to_string(FreePort()) + "/tolvane/countries.txt");
    Request notWeb = http.Get("file:///etc/passwd");  // only http and https are spoken
    Request garbage = http.Get("not an address");
    for (const Request* r : {&refused, &notWeb, &garbage}) {
        Finish(http, *r);
        ASSERT_TRUE(r->Done()) << r->Url();
        EXPECT_TRUE(r->Failed()) << r->Url();
        EXPECT_EQ(r->Status(), 0) << r->Url();
        EXPECT_FALSE(r->Error().empty()) << r->Url();
        EXPECT_TRUE(r->Text().empty()) << r->Url();
    }
}

TEST(CurlHttp, KeepsABodyThatIsNotUtf8ByteForByte) {
    LoopbackServer server;
    // The length is passed explicitly because the third byte is zero, where a plain C string would
    // end. The other bytes include ones that are invalid as UTF-8, so any conversion of the text
    // would change them.
    const std::string bytes("\xff\xfe\x00\x80 caf\xe9\r\n\xc3", 13);
    server.Route("/bin", 200, bytes);
    CurlHttp http;
    Request r = http.Get(server.Url("/bin"));
    Finish(http, r);
    ASSERT_FALSE(r.Failed()) << r.Error();
    EXPECT_EQ(r.Text(), bytes);
}

TEST(CurlHttp, EncodesBlanksAndNonAsciiInThePath) {
    LoopbackServer server;
    // The route is registered in its encoded form because the server compares targets as received.
    // A client that encoded the path differently would get a 404 and fail.
    server.Route("/tolvane/villes/C%C3%B4te%20d%20Ivoire.txt", 200, "Abidjan\n");
    CurlHttp http;
    Request r = http.Get(server.Url("/tolvane/villes/Côte d Ivoire.txt"));
    Finish(http, r);
    ASSERT_FALSE(r.Failed()) << r.Error();
    EXPECT_EQ(r.Text(), "Abidjan\n");
    EXPECT_EQ(r.Url(), server.Url("/tolvane/villes/Côte d Ivoire.txt"));  // the app sees its own address
}

TEST(CurlHttp, BoundsTheAnswerAndTheWait) {
    LoopbackServer server;
    server.Route("/big", 200, std::string(4096, 'x'));
    server.Hang("/never");
    HttpLimits limits;
    limits.maxBodyBytes = 1024;
    limits.totalSeconds = 1;
    CurlHttp http(limits);
    Request big = http.Get(server.Url("/big"));
    Request never = http.Get(server.Url("/never"));
    Finish(http, big);
    Finish(http, never);
    ASSERT_TRUE(big.Done());
    EXPECT_TRUE(big.Failed());
    ASSERT_TRUE(never.Done());
    EXPECT_TRUE(never.Failed());
    EXPECT_EQ(never.Status(), 0);
}

// Separators such as ?, = and & pass unchanged, and an existing %20 is not turned into %2520. A
// caller must therefore encode such characters itself when they belong to a value.
TEST(EscapeUrl, EncodesOnlyWhatCannotTravel) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://h/tolvane/a b.txt", "https://h/tolvane/a%20b.txt"},
        {"https://h/x/Zürich.txt", "https://h/x/Z%C3%BCrich.txt"},
        {"https://h/x?q=a b&c=é", "https://h/x?q=a%20b&c=%C3%A9"},
        {"https://h/x/already%20done", "https://h/x/already%20done"},
        {"https://h/x/tab\there", "https://h/x/tab%09here"},
        {"https://h", "https://h"},
        {"http://127.0.0.1:8080/tolvane/", "http://127.0.0.1:8080/tolvane/"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeUrl(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tolvane
