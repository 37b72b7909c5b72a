// The server's request handling as a whole: raw bytes as a client sends them, read by the HTTP parser with
// the server's own limits and handed to the router in process (the store behind it real, on SQLite).
// Every request gets exactly one reply, with a defined status: no input may make a route throw (500) or
// the store fail (503). A script's successful reply is one of its reply words, or its count format.
#include <algorithm>
#include <boost/beast/http.hpp>
#include <string>

#include "fuzz_check.h"
#include "http/beast_request.h"
#include "http/form.h"
#include "http/http_server.h"
#include "protocol/names.h"
#include "protocol/words.h"
#include "server_fixture.h"

using namespace tolvane;
using namespace tolvane::server;
namespace http = boost::beast::http;

namespace {

// The request as the connection would hand it over, or nullopt when the parser refuses the bytes (the
// connection then answers by itself).
std::optional<Request> ReadRequest(std::string_view bytes) {
    const HttpLimits limits;
    http::request_parser<http::string_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(limits.headerBytes));
    parser.body_limit(limits.bodyBytes);
    parser.eager(true);
    boost::beast::error_code ec;
    std::size_t used = 0;
    while (!ec && !parser.is_done() && used < bytes.size()) {
        const std::size_t n = parser.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), ec);
        if (ec == http::error::need_more) ec = {};
        if (n == 0) break;
        used += n;
    }
    if (!ec && !parser.is_done()) parser.put_eof(ec);
    if (ec || !parser.is_done()) return std::nullopt;
    return FromBeast(parser.release(), "127.0.0.1");
}

bool IsNumber(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The count reply: the country's exact figure, "|", the city's figure as the server publishes it (its
// digits, or the marker the small-count rule writes for a figure it hides).
bool IsCount(const std::string& body) {
    const auto bar = body.find('|');
    if (bar == std::string::npos || !IsNumber(std::string_view(body).substr(0, bar))) return false;
    const std::string_view city = std::string_view(body).substr(bar + 1);
    if (IsNumber(city)) return true;
    const SmallCounts small = fuzz::ServerFixture::Get().catalog().Small();
    for (std::int64_t n = 0; n < std::min<std::int64_t>(small.threshold(), 1000); ++n)
        if (small.Hidden(n) && city == small.Text(n)) return true;
    return false;
}

void CheckScriptReply(const std::string& name, const Response& r) {
    if (name == protocol::kRegister || name == protocol::kParticipate)
        FUZZ_CHECK(protocol::ReadParticipation(r.body));
    if (name == protocol::kContact)
        FUZZ_CHECK(r.body == protocol::ContactWord(true) || r.body == protocol::ContactWord(false));
    if (name == protocol::kCount) FUZZ_CHECK(IsCount(r.body));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto request = ReadRequest(fuzz::AsText(data, size));
    if (!request) return 0;
    const std::string target = request->target;
    const Response r = fuzz::ServerFixture::Get().Handle(std::move(*request));

    FUZZ_CHECK(r.status != 500 && r.status != 503);
    FUZZ_CHECK(r.status == 200 || r.status == 400 || r.status == 404 || r.status == 405 || r.status == 415);
    FUZZ_CHECK(!r.contentType.empty() && (r.status != 405 || !r.allow.empty()));
    if (r.status != 200 || !target.starts_with("/tolvane/")) return 0;
    const auto name = PercentDecode(std::string_view(target).substr(9, target.find('?') - 9), false);
    FUZZ_CHECK(name.has_value());
    CheckScriptReply(*name, r);
    return 0;
}
