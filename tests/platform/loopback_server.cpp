#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tolvane::testing {
namespace {

// Binds port 0 so that the kernel picks a free port, and stores that number in port. The socket is
// not listening yet and the caller must close it.
int BindLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

std::string Lower(std::string s) {
    // Takes unsigned char because tolower is undefined for negative values, which a plain char can
    // hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

int ClosedPort() {
    int port = 0;
    int fd = BindLoopback(port);
    close(fd);
    return port;
}

LoopbackServer::LoopbackServer() {
    listener_ = BindLoopback(port_);
    listen(listener_, 16);
    thread_ = std::thread([this] { Serve(); });
}

// After the join no other thread touches held_, so it can be closed without the lock.
LoopbackServer::~LoopbackServer() {
    stop_ = true;
    thread_.join();
    for (int fd : held_) close(fd);
    close(listener_);
}

void LoopbackServer::Route(const std::string& target, int status, std::string body, std::string headers) {
    std::lock_guard lock(mutex_);
    routes_[target] = {status, std::move(body), std::move(headers)};
}

// A hanging target wins over a route with the same name.
void LoopbackServer::Hang(const std::string& target) {
    std::lock_guard lock(mutex_);
    hanging_.insert(target);
}

std::vector<ReceivedRequest> LoopbackServer::Received() {
    std::lock_guard lock(mutex_);
    return received_;
}

void LoopbackServer::Serve() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        int fd = accept(listener_, nullptr, nullptr);
        if (fd >= 0) Handle(fd);
    }
}

void LoopbackServer::Handle(int fd) {
    std::string data;
    char buf[4096];
    std::size_t headerEnd = std::string::npos;
    std::size_t length = 0;
    // Read the head, then as many body bytes as Content-Length says.
    while (true) {
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + length) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) break;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        data.append(buf, static_cast<std::size_t>(n));
        if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
            std::string head = Lower(data.substr(0, headerEnd));
            if (auto at = head.find("content-length:"); at != std::string::npos)
                length = std::strtoul(head.c_str() + at + 15, nullptr, 10);
        }
    }
    ReceivedRequest r;
    std::size_t lineEnd = data.find("\r\n");
    std::string requestLine = data.substr(0, lineEnd);
    std::size_t s1 = requestLine.find(' '), s2 = requestLine.rfind(' ');
    if (s1 != std::string::npos && s2 > s1) {
        r.method = requestLine.substr(0, s1);
        r.target = requestLine.substr(s1 + 1, s2 - s1 - 1);
    }
    for (std::size_t at = lineEnd + 2; headerEnd != std::string::npos && at < headerEnd;) {
        std::size_t end = data.find("\r\n", at);
        std::string line = data.substr(at, end - at);
        if (auto colon = line.find(':'); colon != std::string::npos) {
            std::size_t v = line.find_first_not_of(' ', colon + 1);
            r.headers[Lower(line.substr(0, colon))] = v == std::string::npos ? "" : line.substr(v);
        }
        at = end + 2;
    }
    if (headerEnd != std::string::npos) r.body = data.substr(headerEnd + 4);

    Reply answer{404, "not found", ""};
    bool hang = false;
    {
        std::lock_guard lock(mutex_);
        received_.push_back(r);
        hang = hanging_.count(r.target) > 0;
        if (auto it = routes_.find(r.target); it != routes_.end()) answer = it->second;
    }
    if (hang) {
        held_.push_back(fd);
        return;
    }
    std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " Scripted\r\n" + answer.headers +
                        "Content-Length: " + std::to_string(answer.body.size()) +
                        "\r\nConnection: close\r\n\r\n" + answer.body;
    for (std::size_t sent = 0; sent < reply.size();) {
        ssize_t n = write(fd, reply.data() + sent, reply.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    close(fd);
}

}  // namespace tolvane::testing
