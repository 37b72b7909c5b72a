#pragma once
// A small HTTP/1.1 server on loopback with canned replies per path, for end-to-end runs of the app.
//
// It listens on 127.0.0.1 on a port the system picks, answers one connection at a time on its own
// thread (every reply closes its connection), and records every request with its form fields decoded,
// in order. Replies can be changed while it runs.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tolvane::e2e {

struct Recorded {
    std::string method;
    std::string path;                                       // without the query
    std::string target;                                     // as requested, query included
    std::vector<std::pair<std::string, std::string>> form;  // decoded, in order
    std::string Field(const std::string& name) const;
    // "name=value" for every field, in order.
    std::vector<std::string> Fields() const;
};

struct CannedReply {
    int status = 200;
    std::string body;
};

class ScriptedServer {
  public:
    ScriptedServer();  // starts listening; check Port() != 0
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int Port() const { return port_; }
    std::string Base() const;  // "http://127.0.0.1:PORT/"

    // Every request to this path (any method, any query) gets this reply; unrouted paths get a 404.
    void Route(const std::string& path, CannedReply reply);
    std::vector<Recorded> Requests() const;
    int Count(const std::string& path) const;
    // The last request to this path; an empty record when there was none.
    Recorded Last(const std::string& path) const;

  private:
    void Serve();
    void Answer(int connection);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, CannedReply> routes_;
    std::vector<Recorded> log_;
    std::thread thread_;
};

// application/x-www-form-urlencoded text decoded into its fields, in order.
std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body);

}  // namespace tolvane::e2e
