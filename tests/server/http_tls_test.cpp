// The server's own HTTPS: a throwaway self-signed certificate, a client that trusts only it, and the
// connections and files that must not bring the server down.
// clang-format off
#include <utility>  // Boost 1.74 uses std::exchange without including it
// clang-format on
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cstdlib>

#include "server_fixture.h"

namespace tolvane::test {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// A self-signed certificate for localhost and 127.0.0.1, made with the openssl tool in dir.
void MakeCertificate(const std::string& dir, const std::string& name) {
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost"
        " -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout '" +
        dir + "/" + name + ".key' -out '" + dir + "/" + name + ".crt' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Requests sent one after the other on one TLS connection that trusts only the certificate in caFile;
// the replies' status and body. Throws when the handshake or the certificate check fails.
std::vector<std::pair<int, std::string>> OverTls(
    int port, const std::string& caFile, const std::vector<http::request<http::string_body>>& requests) {
    net::io_context io;
    net::ssl::context tls(net::ssl::context::tls_client);
    tls.load_verify_file(caFile);
    tls.set_verify_mode(net::ssl::verify_peer);
    beast::ssl_stream<beast::tcp_stream> stream(io, tls);
    stream.set_verify_callback(net::ssl::host_name_verification("localhost"));
    beast::get_lowest_layer(stream).connect(
        {net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    stream.handshake(net::ssl::stream_base::client);
    std::vector<std::pair<int, std::string>> replies;
    beast::flat_buffer buffer;
    for (auto request : requests) {
        request.set(http::field::host, "localhost");
        request.prepare_payload();
        http::write(stream, request);
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        replies.emplace_back(response.result_int(), response.body());
    }
    return replies;
}

using TlsTest = ServerTest;

TEST_P(TlsTest, AnswersOverTlsAndSurvivesPlainHttpOnItsPort) {
    const std::string dir = store_->data();
    MakeCertificate(dir, "server");
    MakeCertificate(dir, "other");
    Start({"--tls-cert", dir + "/server.crt", "--tls-key", dir + "/server.key"});
    EXPECT_NE(server_->log().find("listening on https://"), std::string::npos) << server_->log();

    http::request<http::string_body> file(http::verb::get, "/tolvane/countries.txt", 11);
    http::request<http::string_body> add(http::verb::post, "/tolvane/manif_add.php", 11);
    add.set(http::field::content_type, "application/x-www-form-urlencoded");
    add.body() = FormEncode({{"idUser", "T1"}, {"idCountry", "France"}});
    const std::vector<std::pair<int, std::string>> expected{{200, "Côte d'Ivoire\nFrance"}, {200, "saved"}};
    EXPECT_EQ(OverTls(port(), dir + "/server.crt", {file, add}), expected);  // kept alive between them

    // Plain HTTP, bytes that are no handshake at all, a client that refuses the certificate, and one that
    // leaves in the middle of its handshake: each loses its own connection only.
    const std::string plain = Raw(port(), "GET /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(plain.find("HTTP/1.1"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("France"), std::string::npos);
    Raw(port(), std::string("\x16\x03\x01\x00\x05hello", 10));
    EXPECT_ANY_THROW(OverTls(port(), dir + "/other.crt", {file}));
    EXPECT_EQ(OverTls(port(), dir + "/server.crt", {file}).at(0).first, 200);  // still serving
}

TOLVANE_ON_BOTH_STORES(TlsTest);

TEST(TlsFiles, UnusableFilesStopTheServerAtStartWithTheReason) {
    TestStore store(StoreKind::Sqlite);
    const std::string dir = store.data();
    MakeCertificate(dir, "a");
    MakeCertificate(dir, "b");
    const std::string garbage = dir + "/garbage.pem";
    ASSERT_EQ(std::system(("echo 'not a certificate' > '" + garbage + "'").c_str()), 0);
    struct Case {
        std::vector<std::string> options;
        const char* says;
    } cases[] = {
        {{"--tls-cert", dir + "/missing.crt", "--tls-key", dir + "/a.key"}, "cannot use the TLS certificate"},
        {{"--tls-cert", garbage, "--tls-key", dir + "/a.key"}, "cannot use the TLS certificate"},
        {{"--tls-cert", dir + "/a.crt", "--tls-key", garbage}, "cannot use the TLS key"},
        {{"--tls-cert", dir + "/a.crt", "--tls-key", dir + "/b.key"}, "cannot use the TLS key"},
        {{"--tls-cert", dir + "/a.crt"}, "--tls-cert and --tls-key go together"},
    };
    for (const auto& c : cases) ExpectRefusedAtStart(store, c.options, c.says);
}

}  // namespace
}  // namespace tolvane::test
