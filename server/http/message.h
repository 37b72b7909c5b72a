// A request and a reply as the routes see them, free of the HTTP library's types.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::server {

struct Request {
    std::string method;  // "GET", "POST", …
    std::string target;  // as received: path and query, still percent-encoded
    std::string contentType;
    std::string forwardedFor;    // every X-Forwarded-For line joined with ", " in their order, or ""
    std::string peer;            // the address of the connected client
    std::string acceptEncoding;  // every Accept-Encoding line joined with ", ", or ""
    std::string body;
};

struct Response {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::string allow;                                         // the Allow header of a 405, or ""
    std::vector<std::pair<std::string, std::string>> headers;  // further header lines
    // A body too large to hold at once: each call returns its next piece, "" at the end. It is sent
    // chunked, and the next piece is asked for only once the last one is written, so a long reply holds
    // one piece in memory. Called on the connection's thread; body is then not used.
    std::function<std::string()> pieces;
};

}  // namespace tolvane::server
