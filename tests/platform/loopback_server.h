#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for testing the real client: it answers each path with a scripted
// status and body, never answers "hang" paths, and records what it received.

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tolvane::testing {

struct ReceivedRequest {
    std::string method;
    std::string target;                          // path and query as sent, still encoded
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

class LoopbackServer {
  public:
    LoopbackServer();
    ~LoopbackServer();

    int Port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Answers requests for `target` (compared with the encoded target as received) with `status`, `body`
    // and the header lines in `headers` ("Name: value\r\n" each); anything else gets 404.
    void Route(const std::string& target, int status, std::string body, std::string headers = {});
    // Requests for `target` get no answer at all.
    void Hang(const std::string& target);
    std::vector<ReceivedRequest> Received();

  private:
    void Serve();
    void Handle(int fd);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    struct Reply {
        int status;
        std::string body, headers;
    };
    std::map<std::string, Reply> routes_;
    std::set<std::string> hanging_;
    std::vector<int> held_;  // connections left unanswered
    std::vector<ReceivedRequest> received_;
    std::thread thread_;
};

// A loopback port on which nothing listens (bound, then closed).
int ClosedPort();

}  // namespace tolvane::testing
