#include "tests/testkit/http_client.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <chrono>
#include <utility>  // Boost 1.74 uses std::exchange without including it

namespace tolvane::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

std::string Hex(unsigned char c) {
    static const char* digits = "0123456789ABCDEF";
    return std::string("%") + digits[c >> 4] + digits[c & 15];
}

HttpReply Exchange(int port, http::request<http::string_body> req) {
    HttpReply out;
    try {
        net::io_context io;
        beast::tcp_stream stream(io);
        stream.expires_after(std::chrono::seconds(30));
        stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
        req.set(http::field::host, "127.0.0.1");
        req.keep_alive(false);
        req.prepare_payload();
        http::write(stream, req);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        if (req.method() == http::verb::head) parser.skip(true);
        http::read(stream, buffer, parser);
        auto& res = parser.get();
        out.status = res.result_int();
        out.body = res.body();
        out.contentType = std::string(res[http::field::content_type]);
        out.allow = std::string(res[http::field::allow]);
        for (const auto& field : res) {
            std::string name(field.name_string());
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            out.headers[name] = std::string(field.value());
        }
    } catch (const std::exception&) {
        out.status = 0;
    }
    return out;
}

}  // namespace

std::string FormEncode(const Fields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += UrlEncode(name) + "=" + UrlEncode(value);
    }
    return out;
}

std::string UrlEncode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out += static_cast<char>(c);
        else
            out += Hex(c);
    }
    return out;
}

HttpReply Get(int port, const std::string& target, const Fields& headers) {
    http::request<http::string_body> req(http::verb::get, target, 11);
    for (const auto& [name, value] : headers) req.insert(name, value);
    return Exchange(port, std::move(req));
}

HttpReply Head(int port, const std::string& target, const Fields& headers) {
    http::request<http::string_body> req(http::verb::head, target, 11);
    for (const auto& [name, value] : headers) req.insert(name, value);
    return Exchange(port, std::move(req));
}

HttpReply Post(int port, const std::string& target, const Fields& fields, const Fields& headers) {
    http::request<http::string_body> req(http::verb::post, target, 11);
    req.set(http::field::content_type, "application/x-www-form-urlencoded");
    for (const auto& [name, value] : headers) req.set(name, value);
    req.body() = FormEncode(fields);
    return Exchange(port, std::move(req));
}

HttpReply PostBody(int port, const std::string& target, const std::string& body,
                   const std::string& contentType) {
    http::request<http::string_body> req(http::verb::post, target, 11);
    if (!contentType.empty()) req.set(http::field::content_type, contentType);
    req.body() = body;
    return Exchange(port, std::move(req));
}

std::string Raw(int port, const std::string& bytes) {
    net::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    net::write(socket, net::buffer(bytes));
    socket.shutdown(tcp::socket::shutdown_send);
    std::string out;
    beast::error_code ec;
    char buf[4096];
    for (;;) {
        const std::size_t n = socket.read_some(net::buffer(buf), ec);
        out.append(buf, n);
        if (ec) break;
    }
    return out;
}

std::string LastBody(const std::string& raw) {
    const auto blank = raw.rfind("\r\n\r\n");
    return blank == std::string::npos ? "" : raw.substr(blank + 4);
}

}  // namespace tolvane::test
