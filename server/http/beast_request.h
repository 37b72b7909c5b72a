#pragma once
// A parsed request of the HTTP library turned into the routes' own Request: the one place that chooses
// which parts of a request reach the routes (the connection and the request fuzz target both use it).

#include <boost/beast/http.hpp>
#include <string>
#include <utility>  // Boost 1.74 uses std::exchange without including it

#include "http/message.h"

namespace tolvane::server {

inline Request FromBeast(boost::beast::http::request<boost::beast::http::string_body>&& req,
                         std::string peer) {
    namespace http = boost::beast::http;
    Request r;
    r.method = std::string(req.method_string());
    r.target = std::string(req.target());
    r.contentType = std::string(req[http::field::content_type]);
    // A client may send the header on several lines; they are one list, and reading only the first would
    // let it put any address where the proxy's own entry belongs.
    const auto lines = req.equal_range("X-Forwarded-For");
    for (auto it = lines.first; it != lines.second; ++it) {
        if (!r.forwardedFor.empty()) r.forwardedFor += ", ";
        r.forwardedFor += std::string(it->value());
    }
    const auto codings = req.equal_range(http::field::accept_encoding);
    for (auto it = codings.first; it != codings.second; ++it) {
        if (!r.acceptEncoding.empty()) r.acceptEncoding += ", ";
        r.acceptEncoding += std::string(it->value());
    }
    r.peer = std::move(peer);
    r.body = std::move(req.body());
    return r;
}

}  // namespace tolvane::server
