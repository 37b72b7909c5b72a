// The HTTP front in this process, with a handler of the test's own: how connections are dealt to threads,
// what silent connections and slow readers may take, blank lines before a request, and a stop that refuses
// new connections at once.
// clang-format off
#include <utility>  // Boost 1.74 uses std::exchange without including it
// clang-format on
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "http/http_server.h"

namespace tolvane::server {
namespace {

using namespace std::chrono_literals;

// A server on a free port of 127.0.0.1, run by threads of its own until the end of the test.
class Front {
  public:
    Front(int threads, HttpLimits limits, HttpServer::Handler handler, const TlsFiles& tls = {})
        : server_("127.0.0.1", 0, threads, std::move(limits), std::move(handler), tls),
          runner_([this] { server_.Run(); }) {}
    ~Front() {
        server_.Stop();
        runner_.join();
    }
    int port() const { return server_.port(); }
    HttpServer& server() { return server_; }

  private:
    HttpServer server_;
    std::thread runner_;
};

// A plain TCP connection from a chosen loopback address, with a receive timeout.
class Client {
  public:
    explicit Client(int port, const char* from = "127.0.0.1", int receiveBuffer = 0)
        : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, from, &a.sin_addr);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        timeval t{3, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        error_ = connected_ ? 0 : errno;
    }
    ~Client() { close(fd_); }
    Client(const Client&) = delete;
    bool connected() const { return connected_; }
    int error() const { return error_; }

    bool Send(const std::string& bytes) {
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // What arrives until the server closes, the timeout passes, or at least `enough` bytes came.
    std::string Receive(std::size_t enough = SIZE_MAX) {
        std::string got;
        char buf[4096];
        while (got.size() < enough) {
            const ssize_t n = recv(fd_, buf, std::min(sizeof buf, enough - got.size()), 0);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
    // The status of the reply to a GET of target, reading no more than its status line.
    int Status(const std::string& target) {
        if (!Send("GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n")) return 0;
        const std::string line = Receive(12);
        return line.starts_with("HTTP/1.1 ") ? std::atoi(line.c_str() + 9) : 0;
    }
    // A kept-alive request to the echoing handler: true when its whole reply came.
    bool Echoed(const std::string& target) {
        if (!Send("GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n")) return false;
        std::string got;
        char buf[4096];
        while (!got.ends_with("\r\n\r\n" + target)) {
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return false;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got.starts_with("HTTP/1.1 200");
    }
    // True when the server closed the connection within the receive timeout, whatever it sent before.
    bool ClosedByServer() {
        char buf[4096];
        for (;;) {
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return n == 0 || errno == ECONNRESET;
        }
    }

  private:
    int fd_;
    bool connected_ = false;
    int error_ = 0;
};

// Answers every request with its target.
void Echo(Request r, HttpServer::Respond respond) {
    Response reply;
    reply.body = r.target;
    respond(std::move(reply));
}

// A self-signed certificate in a folder of the test's own.
struct Certificate {
    Certificate() {
        char name[] = "/tmp/tolvane-front-XXXXXX";
        dir = mkdtemp(name);
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -keyout '" + dir +
            "/k.pem' -out '" + dir + "/c.pem' 2>/dev/null";
        ok = std::system(command.c_str()) == 0;
    }
    ~Certificate() { std::filesystem::remove_all(dir); }
    TlsFiles files() const { return {dir + "/c.pem", dir + "/k.pem"}; }
    std::string dir;
    bool ok = false;
};

TEST(HttpFront, NewTlsConnectionsAreDealtOverEveryThreadAndShakenThere) {
    namespace net = boost::asio;
    namespace beast = boost::beast;
    namespace http = beast::http;
    const Certificate certificate;
    ASSERT_TRUE(certificate.ok);
    constexpr int kThreads = 4;
    std::mutex mutex;
    std::set<std::thread::id> threads;
    Front front(
        kThreads, {},
        [&](Request r, HttpServer::Respond respond) {
            {
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            Echo(std::move(r), std::move(respond));
        },
        certificate.files());

    // Short connections each in its handshake at once, as on a busy day: each must land on a thread of
    // its own, where one thread took them all while each held fewer than eight.
    net::io_context io;
    net::ssl::context tls(net::ssl::context::tls_client);
    std::vector<std::unique_ptr<beast::ssl_stream<beast::tcp_stream>>> streams;
    for (int i = 0; i < kThreads; ++i) {
        streams.push_back(std::make_unique<beast::ssl_stream<beast::tcp_stream>>(io, tls));
        beast::get_lowest_layer(*streams.back())
            .connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(front.port())});
    }
    std::this_thread::sleep_for(300ms);  // every connection accepted before any handshake begins
    for (auto& stream : streams) {
        stream->handshake(net::ssl::stream_base::client);
        http::request<http::empty_body> request(http::verb::get, "/x", 11);
        request.set(http::field::host, "localhost");
        http::write(*stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(*stream, buffer, response);
        EXPECT_EQ(response.body(), "/x");
    }
    EXPECT_EQ(threads.size(), static_cast<std::size_t>(kThreads));
}

TEST(HttpFront, AStoppedServerRefusesNewConnectionsAtOnce) {
    Front front(2, {}, Echo);
    ASSERT_EQ(Client(front.port()).Status("/a"), 200);
    front.server().Stop();  // the object lives on, as while the store finishes its shutdown
    const Client late(front.port());
    EXPECT_FALSE(late.connected());
    EXPECT_EQ(late.error(), ECONNREFUSED);
}

TEST(HttpFront, BlankLinesBeforeARequestLineAreSkipped) {
    Front front(1, {}, Echo);
    const struct {
        std::string bytes;
        std::string replies;  // the status line of each reply, in order
    } cases[] = {
        {"\r\nGET /a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "200"},
        {"\r\n\r\n\r\nGET /a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "200"},
        // a client that ends its body with one more line end, then sends its next request
        {"POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nx=1\r\n"
         "GET /b HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
         "200 200"},
        {"\nGET /a HTTP/1.1\r\nHost: x\r\n\r\n", "400"},  // a bare line feed is still malformed
        {"\r\n \r\nGET /a HTTP/1.1\r\nHost: x\r\n\r\n", "400"},
    };
    for (const auto& c : cases) {
        Client client(front.port());
        ASSERT_TRUE(client.Send(c.bytes));
        const std::string got = client.Receive();
        std::string statuses;
        for (auto at = got.find("HTTP/1.1 "); at != std::string::npos; at = got.find("HTTP/1.1 ", at + 1))
            statuses += (statuses.empty() ? "" : " ") + got.substr(at + 9, 3);
        EXPECT_EQ(statuses, c.replies) << c.bytes;
    }
}

TEST(HttpFront, SilentConnectionsAreClosedAfterTheirShortTimeoutAndCountedPerPrefix) {
    HttpLimits limits;
    limits.silentTimeout = 1s;
    limits.connectionsPerAddress = 2;
    limits.prefixes = {24, 64};
    Front front(2, limits, Echo);
    Client kept(front.port(), "127.0.0.2");
    ASSERT_TRUE(kept.Echoed("/a"));
    Client silent(front.port(), "127.0.0.3");
    Client partial(front.port(), "127.0.1.1");  // another /24
    ASSERT_TRUE(partial.Send("GET /a HTTP/1.1\r\n"));
    // Two connections of 127.0.0.0/24 are open: a third from another address of it is refused.
    Client third(front.port(), "127.0.0.4");
    EXPECT_TRUE(third.ClosedByServer());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(silent.ClosedByServer());
    EXPECT_TRUE(partial.ClosedByServer());
    EXPECT_GE(std::chrono::steady_clock::now() - start, 800ms);
    std::this_thread::sleep_for(500ms);
    // A kept-alive connection waits its whole timeout, and the prefix has room again.
    EXPECT_TRUE(kept.Echoed("/b"));
    EXPECT_EQ(Client(front.port(), "127.0.0.4").Status("/c"), 200);
}

TEST(HttpFront, SlowReadersHoldNoMoreThanTheBoundInAll) {
    HttpLimits limits;
    limits.replyBytes = 1 << 20;
    const std::string big(4 << 20, 'b');
    Front front(2, limits, [&](Request r, HttpServer::Respond respond) {
        Response reply;
        if (r.target == "/big") {
            reply.body = big;
        } else if (r.target == "/stream") {
            reply.pieces = [n = 0]() mutable { return ++n < 100000 ? std::string(64 * 1024, 's') : ""; };
        } else {
            reply.body = "small";
        }
        respond(std::move(reply));
    });
    // Readers that never read: what their replies hold stays held.
    constexpr int kReceiveBuffer = 4096;
    auto reader = [&] { return std::make_unique<Client>(front.port(), "127.0.0.1", kReceiveBuffer); };
    auto first = reader();
    ASSERT_EQ(first->Status("/big"), 200);  // alone, a reply larger than the bound passes
    EXPECT_EQ(reader()->Status("/big"), 503);
    EXPECT_EQ(reader()->Status("/stream"), 503);
    EXPECT_EQ(reader()->Status("/small"), 200);  // small replies are not held up

    first.reset();  // its reply is given back once the server sees the connection gone
    std::vector<std::unique_ptr<Client>> streams;
    int status = 0;
    for (int i = 0; i < 40 && status != 200; ++i) {
        std::this_thread::sleep_for(50ms);
        streams.push_back(reader());
        status = streams.back()->Status("/stream");
    }
    ASSERT_EQ(status, 200);
    streams.push_back(reader());
    EXPECT_EQ(streams.back()->Status("/stream"), 200);  // two streams of 512 KiB make the bound
    EXPECT_EQ(reader()->Status("/stream"), 503);
}

}  // namespace
}  // namespace tolvane::server
