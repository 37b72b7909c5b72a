#pragma once
// The app's server scripted for end-to-end runs: canned replies per path, and every request recorded with
// its form fields decoded, in order. Replies can be changed while it runs.

#include <string>
#include <utility>
#include <vector>

#include "tests/testkit/loopback_server.h"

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
    int Port() const { return http_.Port(); }  // 0 when it could not listen
    std::string Base() const;                  // "http://127.0.0.1:PORT/"

    // Every request to this path (any method, any query) gets this reply; unrouted paths get a 404.
    void Route(const std::string& path, CannedReply reply);
    std::vector<Recorded> Requests() const;
    int Count(const std::string& path) const;
    // The last request to this path; an empty record when there was none.
    Recorded Last(const std::string& path) const;

  private:
    test::LoopbackServer http_{test::LoopbackServer::Match::Path};
};

// The reverse-geolocation reply as the lookup service writes it for a place in France: the place from its
// sixth line on.
std::string GeoReply(const std::string& city);

// application/x-www-form-urlencoded text decoded into its fields, in order.
std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body);

}  // namespace tolvane::e2e
