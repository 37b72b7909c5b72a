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
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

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

// One TLS connection that trusts only the certificate in caFile, kept open between its requests. Throws
// when the handshake or the certificate check fails, or when the server drops the connection.
class TlsClient {
  public:
    TlsClient(int port, const std::string& caFile)
        : tls_(net::ssl::context::tls_client), stream_(io_, Trust(caFile)) {
        stream_.set_verify_callback(net::ssl::host_name_verification("localhost"));
        beast::get_lowest_layer(stream_).connect(
            {net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
        stream_.handshake(net::ssl::stream_base::client);
    }
    // The reply's status and body.
    std::pair<int, std::string> Send(http::request<http::string_body> request) {
        request.set(http::field::host, "localhost");
        request.prepare_payload();
        http::write(stream_, request);
        http::response<http::string_body> response;
        http::read(stream_, buffer_, response);
        return {response.result_int(), response.body()};
    }

  private:
    net::ssl::context& Trust(const std::string& caFile) {
        tls_.load_verify_file(caFile);
        tls_.set_verify_mode(net::ssl::verify_peer);
        return tls_;
    }
    net::io_context io_;
    net::ssl::context tls_;
    beast::ssl_stream<beast::tcp_stream> stream_;
    beast::flat_buffer buffer_;
};

// Requests sent one after the other on one new connection.
std::vector<std::pair<int, std::string>> OverTls(
    int port, const std::string& caFile, const std::vector<http::request<http::string_body>>& requests) {
    TlsClient client(port, caFile);
    std::vector<std::pair<int, std::string>> replies;
    for (const auto& request : requests) replies.push_back(client.Send(request));
    return replies;
}

using TlsTest = ServerTest;

TEST_P(TlsTest, AnswersOverTlsAndSurvivesPlainHttpOnItsPort) {
    const std::string dir = store_->data();
    MakeCertificate(dir, "server");
    MakeCertificate(dir, "other");
    // A reply the server takes for written while the client still waits for it shows in 2 s, not 30.
    Start({"--tls-cert", dir + "/server.crt", "--tls-key", dir + "/server.key",
           "--connection-timeout-seconds", "2"});
    EXPECT_NE(server_->log().find("listening on https://"), std::string::npos) << server_->log();

    http::request<http::string_body> file(http::verb::get, "/tolvane/countries.txt", 11);
    http::request<http::string_body> add(http::verb::post, "/tolvane/manif_add.php", 11);
    add.set(http::field::content_type, "application/x-www-form-urlencoded");
    add.body() = FormEncode({{"idUser", "T1"}, {"idCountry", "France"}});
    const std::vector<std::pair<int, std::string>> expected{{200, "Côte d'Ivoire\nFrance"}, {200, "saved"}};
    EXPECT_EQ(OverTls(port(), dir + "/server.crt", {file, add}), expected);  // kept alive between them
    // A body larger than a TLS record (the dashboard's page; the web app's code is larger still), whole,
    // and the connection still good for the next request.
    http::request<http::string_body> page(http::verb::get, "/tolvane/dashboard/", 11);
    const auto replies = OverTls(port(), dir + "/server.crt", {page, file});
    EXPECT_EQ(replies.at(0).first, 200);
    EXPECT_GT(replies.at(0).second.size(), 16384u);
    EXPECT_NE(replies.at(0).second.find("</html>"), std::string::npos);
    EXPECT_EQ(replies.at(1), expected.at(0));

    // Plain HTTP, bytes that are no handshake at all, a client that refuses the certificate, and one that
    // leaves in the middle of its handshake: each loses its own connection only.
    const std::string plain = Raw(port(), "GET /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(plain.find("HTTP/1.1"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("France"), std::string::npos);
    Raw(port(), std::string("\x16\x03\x01\x00\x05hello", 10));
    EXPECT_ANY_THROW(OverTls(port(), dir + "/other.crt", {file}));
    EXPECT_EQ(OverTls(port(), dir + "/server.crt", {file}).at(0).first, 200);  // still serving
}

// A certificate renewal replaces the files and sends SIGHUP: connections open across it keep working,
// new ones get the new certificate, and a pair that cannot be used leaves the one in use, saying why.
TEST_P(TlsTest, SighupReloadsTheCertificateAndABadPairKeepsTheOldOne) {
    const std::string dir = store_->data();
    MakeCertificate(dir, "old");
    MakeCertificate(dir, "new");
    const std::string cert = dir + "/server.crt", key = dir + "/server.key";
    const auto install = [&](const std::string& certFrom, const std::string& keyFrom) {
        std::filesystem::copy_file(certFrom, cert, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(keyFrom, key, std::filesystem::copy_options::overwrite_existing);
    };
    install(dir + "/old.crt", dir + "/old.key");
    Start({"--tls-cert", cert, "--tls-key", key});
    http::request<http::string_body> file(http::verb::get, "/tolvane/countries.txt", 11);
    const std::pair<int, std::string> served{200, "Côte d'Ivoire\nFrance"};
    // Reloads and waits for the server's word on it, the n-th of its kind.
    const auto reload = [&](const std::string& says, int n) {
        ASSERT_EQ(kill(server_->pid(), SIGHUP), 0);
        for (int i = 0; i < 500; ++i) {
            const std::string log = server_->log();
            int seen = 0;
            for (auto at = log.find(says); at != std::string::npos; at = log.find(says, at + 1)) ++seen;
            if (seen >= n) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "no \"" << says << "\" after SIGHUP:\n" << server_->log();
    };

    TlsClient before(port(), dir + "/old.crt");
    EXPECT_EQ(before.Send(file), served);
    install(dir + "/new.crt", dir + "/new.key");
    reload("reloaded the TLS certificate and key", 1);
    EXPECT_EQ(before.Send(file), served);  // the connection open across the reload goes on
    EXPECT_EQ(OverTls(port(), dir + "/new.crt", {file}).at(0), served);
    EXPECT_ANY_THROW(OverTls(port(), dir + "/old.crt", {file}));
    TlsClient renewed(port(), dir + "/new.crt");

    MakeCertificate(dir, "other");
    const std::string garbage = dir + "/garbage.pem";
    {
        std::ofstream out(garbage);
        out << "-----BEGIN CERTIFICATE-----\nnot base64 at all\n-----END CERTIFICATE-----\n";
    }
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string says;
    } cases[] = {
        {"a key of another certificate", [&] { install(dir + "/new.crt", dir + "/other.key"); },
         "cannot use the TLS key " + key},
        {"a certificate that is not one", [&] { install(garbage, dir + "/new.key"); },
         "cannot use the TLS certificate " + cert},
        {"a key that is not one", [&] { install(dir + "/new.crt", garbage); },
         "cannot use the TLS key " + key},
        // A renewal's hook half-way: the new certificate is there, its key not yet.
        {"a key file that is gone", [&] { std::filesystem::remove(key); }, "cannot use the TLS key " + key},
        {"a certificate that cannot be read",
         [&] {
             std::filesystem::remove(cert);
             std::filesystem::create_directory(cert);
         },
         "cannot use the TLS certificate " + cert},
    };
    int kept = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(cert);
        install(dir + "/new.crt", dir + "/new.key");
        c.damage();
        reload("kept the TLS certificate in use: ", ++kept);
        EXPECT_NE(server_->log().find("kept the TLS certificate in use: " + c.says), std::string::npos)
            << server_->log();
        EXPECT_EQ(renewed.Send(file), served);
        EXPECT_EQ(OverTls(port(), dir + "/new.crt", {file}).at(0), served);  // the pair in use serves on
    }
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
