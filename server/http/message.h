// A request and a reply as the routes see them, free of the HTTP library's types.
#pragma once

#include <string>

namespace tolvane::server {

struct Request {
    std::string method;        // "GET", "POST", …
    std::string target;        // as received: path and query, still percent-encoded
    std::string contentType;
    std::string forwardedFor;  // the X-Forwarded-For header, or ""
    std::string peer;          // the address of the connected client
    std::string body;
};

struct Response {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::string allow;  // the Allow header of a 405, or ""
};

}  // namespace tolvane::server
