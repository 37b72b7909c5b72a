#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of real clients: it answers each route with a scripted
// reply, never answers a hanging route, and records every request it received, in order.
//
// It listens on a port the system picks and answers one connection at a time on its own thread; every
// reply closes its connection. Routes can be changed while it runs.

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tolvane::test {

struct ReceivedRequest {
    std::string method;
    std::string target;                          // path and query as sent, still encoded
    std::string path;                            // the target without its query, percent-decoded
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

class LoopbackServer {
  public:
    // What a route names: the target exactly as received, or the decoded path whatever the query.
    enum class Match { Target, Path };

    explicit LoopbackServer(Match match = Match::Target);  // starts listening; Port() is 0 when it could not
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const;  // "http://127.0.0.1:PORT" + path

    // Answers requests for `route` with `status`, `body` and the header lines in `headers` ("Name:
    // value\r\n" each); anything else gets 404.
    void Route(const std::string& route, int status, std::string body, std::string headers = {});
    // Requests for `route` get no answer at all; their connections stay open until the server goes.
    void Hang(const std::string& route);
    std::vector<ReceivedRequest> Received() const;

  private:
    void Serve();
    void Answer(int connection);

    const Match match_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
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

// A socket listening on 127.0.0.1 on a port the system picked (stored in `port`), or -1.
int ListenOnLoopback(int& port);
// Sends every byte of `data`; false when the peer went away.
bool SendAll(int fd, const std::string& data);

// A loopback port on which nobody listened a moment ago (bound, then closed): refused connections, or a
// port for programs that cannot take port 0.
int FreePort();

// %XX sequences decoded, and with `plusIsBlank` "+" as a blank (form fields; not in paths).
std::string PercentDecode(const std::string& text, bool plusIsBlank);

}  // namespace tolvane::test
