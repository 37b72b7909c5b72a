#include "tests/testkit/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tolvane::test {

int ListenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

bool SendAll(int fd, const std::string& data) {
    for (std::size_t sent = 0; sent < data.size();) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

constexpr std::size_t kMaxRequest = 1 << 20;
constexpr int kReadTimeoutMs = 5000;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Scripted";
    }
}

// Reads one request: the head up to the blank line, then Content-Length bytes of body. False when the
// client went quiet, went away or sent more than a test ever does.
bool ReadRequest(int fd, std::string& head, std::string& body) {
    std::string data;
    char buf[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t length = 0;
    while (true) {
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            head = data.substr(0, headEnd);
            auto at = Lower(head).find("\r\ncontent-length:");
            if (at != std::string::npos) length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
            if (length > kMaxRequest) return false;
        }
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) {
            body = data.substr(headEnd + 4, length);
            return true;
        }
        if (data.size() > kMaxRequest) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kReadTimeoutMs) <= 0) return false;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        data.append(buf, static_cast<std::size_t>(n));
    }
}

// The request line and header lines of `head`; false when the request line is not one.
bool ParseHead(const std::string& head, ReceivedRequest& r) {
    const std::size_t lineEnd = std::min(head.find("\r\n"), head.size());
    const std::size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    if (sp1 >= lineEnd || sp2 >= lineEnd) return false;
    r.method = head.substr(0, sp1);
    r.target = head.substr(sp1 + 1, sp2 - sp1 - 1);
    r.path = PercentDecode(r.target.substr(0, r.target.find('?')), false);
    for (std::size_t at = lineEnd + 2; at < head.size();) {
        const std::size_t end = std::min(head.find("\r\n", at), head.size());
        const std::string line = head.substr(at, end - at);
        if (auto colon = line.find(':'); colon != std::string::npos) {
            const std::size_t v = line.find_first_not_of(' ', colon + 1);
            r.headers[Lower(line.substr(0, colon))] = v == std::string::npos ? "" : line.substr(v);
        }
        at = end + 2;
    }
    return true;
}

}  // namespace

std::string PercentDecode(const std::string& text, bool plusIsBlank) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (plusIsBlank && text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

int FreePort() {
    int port = 0;
    int fd = ListenOnLoopback(port);
    if (fd >= 0) ::close(fd);
    return port;
}

LoopbackServer::LoopbackServer(Match match) : match_(match) {
    listener_ = ListenOnLoopback(port_);
    if (listener_ >= 0) thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : held_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::Route(const std::string& route, int status, std::string body, std::string headers) {
    std::lock_guard lock(mutex_);
    routes_[route] = {status, std::move(body), std::move(headers)};
}

void LoopbackServer::Hang(const std::string& route) {
    std::lock_guard lock(mutex_);
    hanging_.insert(route);
}

std::vector<ReceivedRequest> LoopbackServer::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void LoopbackServer::Serve() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int connection = ::accept(listener_, nullptr, nullptr);
        if (connection >= 0) Answer(connection);
    }
}

void LoopbackServer::Answer(int connection) {
    std::string head, body;
    ReceivedRequest r;
    if (!ReadRequest(connection, head, body) || !ParseHead(head, r)) {
        ::close(connection);
        return;
    }
    r.body = std::move(body);
    const std::string& route = match_ == Match::Target ? r.target : r.path;
    Reply reply{404, "not found", ""};
    {
        std::lock_guard lock(mutex_);
        if (hanging_.count(route)) {
            received_.push_back(std::move(r));
            held_.push_back(connection);
            return;
        }
        if (auto it = routes_.find(route); it != routes_.end()) reply = it->second;
        received_.push_back(std::move(r));
    }
    SendAll(connection, "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n" +
                            reply.headers + "Content-Length: " + std::to_string(reply.body.size()) +
                            "\r\nConnection: close\r\n\r\n" + reply.body);
    ::close(connection);
}

}  // namespace tolvane::test
