/*
 * Answers HTTP requests on loopback with canned replies and records what was asked. One background
 * thread takes connections one at a time: it reads a request, looks its path up in routes_,
 * appends it to log_, replies and closes. The test's thread shares those two containers with it,
 * so both are touched only under mutex_, and the query methods hand out copies or counts. A route
 * may therefore be replaced while the server runs, and applies from the next lookup.
 */
#include "tests/e2e/scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "tests/e2e/socket_io.h"

namespace tolvane::e2e {
namespace {

constexpr std::size_t kMaxRequest = 1 << 20;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns %XX into one byte: in "14%2F09", 2 * 16 + 15 = 47 gives "/". A percent sign without two
// hex digits after it is kept as it stands.
std::string PercentDecode(const std::string& text, bool plusIsBlank = true) {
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

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Reads one request: the head up to the blank line, then Content-Length bytes of body.
bool ReadRequest(int fd, std::string& head, std::string& body) {
    std::string data;
    char buf[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t length = 0;
    while (true) {
        // The head is parsed only once, in the pass that first finds the blank line; later passes
        // just wait for the rest of the body.
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            head = data.substr(0, headEnd);
            std::string lower;
            for (char c : head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Searching a lower-case copy makes the header name case-insensitive. Both strings
            // have equal length, so the position also holds in head, and 17 is the length of the
            // searched text. Without this header the length stays 0 and the body is empty.
            auto at = lower.find("\r\ncontent-length:");
            if (at != std::string::npos) length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
            if (length > kMaxRequest) return false;
        }
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) {
            body = data.substr(headEnd + 4, length);
            return true;
        }
        if (data.size() > kMaxRequest) return false;
        pollfd p{fd, POLLIN, 0};
        // Each wait for more bytes may last 5 seconds; a silent client is then dropped without a
        // reply or a log entry.
        if (::poll(&p, 1, 5000) <= 0) return false;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        data.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> out;
    if (body.empty()) return out;
    std::size_t start = 0;
    // The <= lets a trailing "&" yield one last empty pair: for "a=1&" start becomes 4, equal to
    // the size, and the next step to 5 ends the loop.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        std::size_t eq = pair.find('=');
        out.emplace_back(PercentDecode(pair.substr(0, eq)),
                         eq == std::string::npos ? "" : PercentDecode(pair.substr(eq + 1)));
        start = end + 1;
    }
    return out;
}

std::string Recorded::Field(const std::string& name) const {
    // With a repeated name the first value wins; an absent name and an empty value both give "".
    for (auto& [k, v] : form)
        if (k == name) return v;
    return {};
}

// Keeps the order and any duplicates of the body, so a test can compare the exact sequence sent.
std::vector<std::string> Recorded::Fields() const {
    std::vector<std::string> out;
    for (auto& [k, v] : form) out.push_back(k + "=" + v);
    return out;
}

ScriptedServer::ScriptedServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) return;
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reports.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(addr.sin_port);
    // Started last, when listener_ and port_ are set. After a failed set-up no thread exists,
    // which is why the destructor checks joinable.
    thread_ = std::thread([this] { Serve(); });
}

ScriptedServer::~ScriptedServer() {
    // The flag must come before the join, and the listener is closed only after it, since the
    // thread still polls that descriptor. An idle thread notices within about 50 ms; one reading a
    // request finishes with it first.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
}

std::string ScriptedServer::Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void ScriptedServer::Route(const std::string& path, CannedReply reply) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(reply);
}

std::vector<Recorded> ScriptedServer::Requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

int ScriptedServer::Count(const std::string& path) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& r : log_) n += r.path == path;
    return n;
}

Recorded ScriptedServer::Last(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // Searches from the newest entry back; a path never requested gives an empty record.
    for (auto it = log_.rbegin(); it != log_.rend(); ++it)
        if (it->path == path) return *it;
    return {};
}

void ScriptedServer::Serve() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        Answer(connection);
        ::close(connection);
    }
}

void ScriptedServer::Answer(int connection) {
    std::string head, body;
    if (!ReadRequest(connection, head, body)) return;
    Recorded r;
    std::size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    r.method = head.substr(0, sp1);
    r.target = head.substr(sp1 + 1, sp2 - sp1 - 1);
    // The query is cut off before decoding, so an encoded "?" stays part of the path. A plus sign
    // is kept, as it means a blank only in form data.
    r.path = PercentDecode(r.target.substr(0, r.target.find('?')), false);
    if (r.method == "POST") r.form = DecodeForm(body);

    CannedReply reply{404, "Not Found"};
    {
        // The request is logged before the reply goes out, so a client that has its answer is
        // already counted. Sending happens outside the lock, so a slow client does not block the
        // test's calls.
        std::lock_guard lock(mutex_);
        auto it = routes_.find(r.path);
        if (it != routes_.end()) reply = it->second;
        log_.push_back(std::move(r));
    }
    SendAll(connection, "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                            "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                            std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
}

}  // namespace tolvane::e2e
