// The new-user limit, the trusted proxies and malformed requests, over HTTP.
#include <sys/stat.h>

#include <fstream>

#include "server_fixture.h"

namespace tolvane::test {
namespace {

using LimitsTest = ServerTest;

// Each request comes from the same client address, so N1 to N3 spend the allowance of three and N4
// is the first to be refused. The later calls check that a refusal leaves nothing behind and that
// known ids go on working.
TEST_P(LimitsTest, NewUserIdsAreLimitedPerClientAddress) {
    Start({"--new-users-per-hour", "3"});
    for (const char* id : {"N1", "N2", "N3"}) EXPECT_EQ(Register(id), "saved") << id;
    EXPECT_EQ(Register("N4"), "notsaved");
    EXPECT_EQ(Register("N1"), "saved");  // a known id is still answered when the allowance is spent
    // The first refusal must not have stored N4, or this second try would be answered like N1's,
    // as a known id.
    EXPECT_EQ(Register("N4"), "notsaved");
    // Confirming answers an id that was never stored with its own word, "notsaveduser", not with
    // Register's "notsaved".
    EXPECT_EQ(Confirm("N4", "France", "Lyon"), "notsaveduser");
    EXPECT_EQ(Confirm("N3", "France", "Lyon"), "saved");
    // Without a trusted proxy, a forwarded-for header changes nothing.
    auto forged = Post(port(), "/tolvane/manif_add.php", {{"idUser", "N5"}, {"idCountry", "France"}},
                       {{"X-Forwarded-For", "203.0.113.9"}});
    EXPECT_EQ(forged.body, "notsaved");
}

// Three calls for K1 take one of the two places, K2 takes the other and K3 finds none. If repeats
// counted, K2 would already be refused.
TEST_P(LimitsTest, KnownIdsDoNotUseTheAllowance) {
    Start({"--new-users-per-hour", "2"});
    EXPECT_EQ(Register("K1"), "saved");
    EXPECT_EQ(Register("K1"), "saved");
    EXPECT_EQ(Register("K1"), "saved");
    EXPECT_EQ(Register("K2"), "saved");
    EXPECT_EQ(Register("K3"), "notsaved");
}

TEST_P(LimitsTest, OnPostgreSQLAServerWithoutASharedAllowanceKeySaysSoAtStart) {
    Start();
    const std::string warning = "servers sharing this PostgreSQL database each grant it separately";
    EXPECT_EQ(server_->log().find(warning) != std::string::npos, GetParam() == StoreKind::Postgres)
        << server_->log();
    if (GetParam() != StoreKind::Postgres) return;
    const std::string key = store_->data() + "/shared.key";
    std::ofstream(key) << "0123456789abcdef0123456789abcdef\n";
    chmod(key.c_str(), 0600);
    const StoreServer shared(*store_, {"--today", kToday, "--allowance-key-file", key});
    EXPECT_EQ(shared.log().find(warning), std::string::npos) << shared.log();
}

TEST_P(LimitsTest, ForwardedAddressCountsOnlyBehindATrustedProxy) {
    Start({"--new-users-per-hour", "1", "--trusted-proxy", "127.0.0.1"});
    auto add = [&](const std::string& id, const std::string& forwarded) {
        return Post(port(), "/tolvane/manif_add.php", {{"idUser", id}, {"idCountry", "France"}},
                    {{"X-Forwarded-For", forwarded}})
            .body;
    };
    EXPECT_EQ(add("P1", "198.51.100.1"), "saved");
    EXPECT_EQ(add("P2", "198.51.100.1"), "notsaved");
    EXPECT_EQ(add("P3", "198.51.100.2"), "saved");
    // A client cannot pose as another by putting an address in front: the proxy's own entry is the last.
    EXPECT_EQ(add("P4", "198.51.100.7, 198.51.100.2"), "notsaved");
    EXPECT_EQ(add("P5", "198.51.100.2, 127.0.0.1"), "notsaved");

    // The header on two lines is one list: the proxy's entry is the last line's, whatever the first says.
    auto twoLines = [&](const std::string& id, const std::string& first, const std::string& second) {
        // The body is built first because its size goes into the Content-Length line of the
        // handwritten request.
        const std::string body = FormEncode({{"idUser", id}, {"idCountry", "France"}});
        return LastBody(Raw(port(),
                            "POST /tolvane/manif_add.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                            "X-Forwarded-For: " +
                                first + "\r\nX-Forwarded-For: " + second +
                                "\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body));
    };
    EXPECT_EQ(twoLines("P6", "203.0.113.1", "198.51.100.3"), "saved");
    EXPECT_EQ(twoLines("P7", "203.0.113.2", "198.51.100.3"), "notsaved");
}

TEST_P(LimitsTest, MalformedRequestsGetAnErrorStatus) {
    Start();
    // One request and the status it must get. In "%4&" the escape lacks its second digit; in
    // "%C3%28" the first byte opens a two-byte UTF-8 character that 0x28 cannot continue. The date
    // 2030-06-15 is refused because dates are read as 15/06/2030.
    struct Case {
        const char* why;
        std::string target;
        std::string body;
        std::string type;
        int status;
    } cases[] = {
        {"broken escape", "/tolvane/manif_add.php", "idUser=%4&idCountry=France",
         "application/x-www-form-urlencoded", 400},
        {"escape to bad UTF-8", "/tolvane/manif_confirm.php", "idUser=a&idCity=%C3%28",
         "application/x-www-form-urlencoded", 400},
        {"not a form", "/tolvane/manif_add.php", "{\"idUser\":\"x\"}", "application/json", 415},
        {"count without date", "/tolvane/manif_number.php", "idCountry=France&idCity=Lyon",
         "application/x-www-form-urlencoded", 400},
        {"count with bad date", "/tolvane/manif_number.php", "idCountry=France&idCity=Lyon&idDate=2030-06-15",
         "application/x-www-form-urlencoded", 400},
        {"detail without country", "/tolvane/manif_number_detail.php", "idDate=15%2F06%2F2030",
         "application/x-www-form-urlencoded", 400},
        {"body too large", "/tolvane/contact_email.php", "idmessage=" + std::string(20000, 'x'),
         "application/x-www-form-urlencoded", 413},
        {"POST to a file", "/tolvane/countries.txt", "", "application/x-www-form-urlencoded", 405},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PostBody(port(), c.target, c.body, c.type).status, c.status) << c.why;
    auto get = Get(port(), "/tolvane/manif_confirm.php");
    EXPECT_EQ(get.status, 405);
    EXPECT_EQ(get.allow, "POST");

    // These go out as raw bytes, since they break the request line or the headers themselves. Only
    // the 4xx class is checked, not the exact code, and a failure prints 40 characters so that the
    // 10000-byte header stays out of the log.
    for (const std::string& raw :
         {std::string("GARBAGE\r\n\r\n"), std::string("GET /tolvane/countries.txt HTTP/9.9\r\n\r\n"),
          std::string("POST /tolvane/manif_add.php HTTP/1.1\r\nHost: x\r\nContent-Length: zz\r\n\r\n"),
          "GET /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(10000, 'a') + "\r\n\r\n"})
        EXPECT_TRUE(Raw(port(), raw).rfind("HTTP/1.1 4", 0) == 0) << raw.substr(0, 40);
    // Whatever came before, the server still answers.
    EXPECT_EQ(Get(port(), "/tolvane/countries.txt").status, 200);
}

TEST_P(LimitsTest, HeadersThatTwoParsersCouldReadDifferentlyAreRefused) {
    Start();
    const std::string form = "idCountry=France&idCity=Lyon&idDate=15%2F06%2F2030";
    auto chunk = [](const std::string& text) {
        char size[16];
        // Chunk sizes are hexadecimal: the 20-byte first piece is announced as "14", the remaining
        // 30 bytes as "1e".
        std::snprintf(size, sizeof size, "%zx\r\n", text.size());
        return size + text + "\r\n";
    };
    // The cut after 20 bytes falls inside the name "idCity", so the form can be read only after
    // the chunks are joined. The zero-size chunk ends the body.
    const std::string chunked = chunk(form.substr(0, 20)) + chunk(form.substr(20)) + "0\r\n\r\n";
    // Host and the blank line that ends the headers are left out on purpose: each case appends
    // them together with its own Transfer-Encoding.
    const std::string post =
        "POST /tolvane/manif_number.php HTTP/1.1\r\nConnection: close\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\n";
    // Refused forms stand beside accepted neighbours, so that a server refusing everything would
    // fail too: a missing Host is an error in HTTP/1.1 but not in HTTP/1.0, and chunked is
    // accepted alone but not after gzip, whether on one line or two.
    struct Case {
        const char* why;
        std::string request;
        const char* status;
    } cases[] = {
        {"HTTP/1.1 without Host", "GET /tolvane/countries.txt HTTP/1.1\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 400"},
        {"two Host lines",
         "GET /tolvane/countries.txt HTTP/1.1\r\nHost: a\r\nHost: b\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 400"},
        {"HTTP/1.0 without Host", "GET /tolvane/countries.txt HTTP/1.0\r\n\r\n", "HTTP/1.0 200"},
        {"folded line",
         "GET /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\nX-A: 1\r\n 2\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 400"},
        {"folded with a tab",
         "GET /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\nX-A: 1\r\n\t2\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 400"},
        {"gzip, chunked", post + "Host: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + chunked,
         "HTTP/1.1 501"},
        {"gzip then chunked on two lines",
         post + "Host: x\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked,
         "HTTP/1.1 501"},
        {"plain chunked", post + "Host: x\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked, "HTTP/1.1 200"},
        {"bare line feeds", "GET /tolvane/countries.txt HTTP/1.1\nHost: x\n\n", "HTTP/1.1 400"},
    };
    for (const auto& c : cases) {
        const std::string reply = Raw(port(), c.request);
        // Twelve characters are the version and the code, as in "HTTP/1.1 400", so the version of
        // the reply is checked too.
        EXPECT_EQ(reply.substr(0, 12), c.status) << c.why << "\n" << reply;
    }
    // Status 200 alone would not show what was read from the body. The count "0|0" is the answer
    // for a town nobody has confirmed.
    EXPECT_EQ(LastBody(Raw(port(), post + "Host: x\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked)), "0|0");
}

TEST_P(LimitsTest, RepliesAreFramedForTheirVersionAndConnection) {
    Start();
    const std::string list = Get(port(), "/tolvane/countries.txt").body;
    // With an empty list, a HEAD reply that wrongly carried the body would look the same as a
    // correct one.
    ASSERT_FALSE(list.empty());
    const std::string type = "Content-Type: text/plain; charset=utf-8\r\n";
    // The blank line is included, so whatever follows this string in the expected reply is the
    // body. Since the whole exchange is compared as one string, the order of the headers is fixed
    // as well.
    const std::string length = "Content-Length: " + std::to_string(list.size()) + "\r\n\r\n";
    // On one connection: HTTP/1.0 kept alive, a HEAD (the length without the body), a refused method that
    // asks to close, and a request after it that must go unanswered.
    EXPECT_EQ(Raw(port(),
                  "GET /tolvane/countries.txt HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"
                  "HEAD /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\n\r\n"
                  "DELETE /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"
                  "GET /tolvane/countries.txt HTTP/1.1\r\nHost: x\r\n\r\n"),
              "HTTP/1.0 200 OK\r\n" + type + "Connection: keep-alive\r\n" + length + list +
                  "HTTP/1.1 200 OK\r\n" + type + length + "HTTP/1.1 405 Method Not Allowed\r\n" + type +
                  "Allow: GET, HEAD\r\nConnection: close\r\nContent-Length: 18\r\n\r\nmethod not allowed");
}

TEST_P(LimitsTest, ClientsThatExpectContinueGetIt) {
    Start();
    const std::string body =
        FormEncode({{"idfrom", "a@b.org"}, {"idsubject", "s"}, {"idmessage", std::string(1500, 'm')}});
    const std::string reply =
        Raw(port(),
            "POST /tolvane/contact_email.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\n"
            "Content-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body);
    // The interim reply has no headers or body, so the final status line must follow directly
    // after its blank line.
    EXPECT_EQ(reply.rfind("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n", 0), 0u) << reply;
    EXPECT_TRUE(reply.ends_with("\r\n\r\nemailok")) << reply;
}

TEST_P(LimitsTest, ASecondServerCannotTakeATakenPort) {
    Start();
    // The second server gets its own data directory, so that the taken port is what stops it and
    // not data already in use.
    auto r = RunServerCommand(
        {"serve", "--data", store_->data() + "/other", "--listen", "127.0.0.1:" + std::to_string(port())});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("cannot listen on 127.0.0.1:" + std::to_string(port())), std::string::npos)
        << r.output;
    // The failed start must not have disturbed the server that holds the port.
    EXPECT_EQ(Get(port(), "/tolvane/countries.txt").status, 200);
}

TEST_P(LimitsTest, RepliesAreExactWordsWithoutLineEnd) {
    Start();
    auto r = Post(port(), "/tolvane/manif_add.php", {{"idUser", "W1"}, {"idCountry", "France"}});
    EXPECT_EQ(r.body, "saved");
    EXPECT_EQ(r.contentType, "text/plain; charset=utf-8");
    auto head = Head(port(), "/tolvane/countries.txt");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");
}

// TEST_P bodies run only for the parameter values they are instantiated with; GetParam() above
// reads that value.
TOLVANE_ON_BOTH_STORES(LimitsTest);

}  // namespace
}  // namespace tolvane::test
