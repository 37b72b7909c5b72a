// Contact messages, the donation page and the reverse-geocoding answer, over HTTP.
#include <filesystem>

#include "server_fixture.h"

namespace tolvane::test {
namespace {

using PagesTest = ServerTest;

// The app's reading of a lookup reply: entries cut at LF and CR, entries 5 to 15 only, key part longer
// than 5 characters, key without blanks and quotes, value without commas and quotes, less its first
// character.
std::map<std::string, std::string> AppReadsGeo(const std::string& body) {
    // One empty entry to start with keeps back() valid for the first character. Each CR and each
    // LF cuts, so a CRLF line end also leaves an empty entry and shifts the positions that follow.
    std::vector<std::string> entries{""};
    for (char c : body) {
        if (c == '\n' || c == '\r')
            entries.emplace_back();
        else
            entries.back() += c;
    }
    std::map<std::string, std::string> out;
    // Positions count from 0, so the first five entries are skipped. A shorter reply just ends the
    // loop early.
    for (std::size_t i = 5; i <= 15 && i < entries.size(); ++i) {
        const auto& e = entries[i];
        const auto colon = e.find(':');
        const std::string keyPart = e.substr(0, colon);
        // The length is taken before blanks and quotes are removed: "city" with its quotes has 6
        // characters and passes, the bare word has 4 and would be dropped.
        if (keyPart.size() <= 5 || colon == std::string::npos) continue;
        const auto second = e.find(':', colon + 1);
        // The value stops at a second colon, so anything after a colon inside a value is lost.
        std::string value =
            e.substr(colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1);
        std::string key;
        for (char c : keyPart)
            if (c != ' ' && c != '"') key += c;
        std::string v;
        for (char c : value)
            if (c != ',' && c != '"') v += c;
        // From `"city": "Paris",` the stripping leaves " Paris", and dropping the first character
        // gives "Paris". Without a blank after the colon the P would be lost. The check for empty
        // is needed because substr(1) throws on an empty string.
        out[key] = v.empty() ? v : v.substr(1);
    }
    return out;
}

TEST_P(PagesTest, ContactIsStoredAndMailedWithoutAShell) {
    const std::string mailed = store_->data() + "/mailed.txt";
    const std::string marker = store_->data() + "/shell-ran";
    Start({"--mail-command", "tee -a " + mailed});
    const std::string subject = "Hello\r\nBcc: everyone@example.org $(touch " + marker + ")";
    EXPECT_EQ(Call("contact_email.php", {{"idfrom", "ann.user@example.org"},
                                         {"idsubject", subject},
                                         {"idmessage", "Thanks;\r\nfor `it`\rnow"}}),
              "emailok");
    const std::string listed = Admin(*store_, {"contacts"});
    EXPECT_NE(listed.find("ann.user@example.org  Hello  Bcc: everyone@example.org"), std::string::npos)
        << listed;
    std::string text;
    for (int i = 0; i < 100 && (text = ReadFile(mailed)).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(text, "Reply-To: ann.user@example.org\nSubject: Hello  Bcc: everyone@example.org $(touch " +
                        marker + ")\n\nThanks;\nfor `it`\nnow\n");
    EXPECT_FALSE(std::filesystem::exists(marker));

    struct Case {
        const char* why;
        Fields fields;
    } refused[] = {
        {"no address", {{"idfrom", ""}, {"idsubject", "s"}, {"idmessage", "m"}}},
        {"address with a line break",
         {{"idfrom", "a@b.org\nBcc: x@y.org"}, {"idsubject", "s"}, {"idmessage", "m"}}},
        {"two at signs", {{"idfrom", "a@b@c.org"}, {"idsubject", "s"}, {"idmessage", "m"}}},
        {"empty subject", {{"idfrom", "a@b.org"}, {"idsubject", ""}, {"idmessage", "m"}}},
        {"empty message", {{"idfrom", "a@b.org"}, {"idsubject", "s"}, {"idmessage", ""}}},
        {"message too long",
         {{"idfrom", "a@b.org"}, {"idsubject", "s"}, {"idmessage", std::string(4001, 'm')}}},
        {"address over 254 bytes",
         {{"idfrom", std::string(64, 'a') + "@" + std::string(186, 'b') + ".org"},
          {"idsubject", "s"},
          {"idmessage", "m"}}},
    };
    for (const auto& c : refused) EXPECT_EQ(Call("contact_email.php", c.fields), "emailnotok") << c.why;
}

// What the app lets through is stored, cleaned, rather than refused: the app would tell the user to try
// again, and the same text would be refused every time.
TEST_P(PagesTest, ContactKeepsWhatItCanOfAMessage) {
    Start();
    std::string e101;
    for (int i = 0; i < 101; ++i) e101 += "é";
    struct Case {
        std::string subject, message;
        std::string storedSubject, storedMessage;
    } cases[] = {
        {e101, "long subject", e101.substr(0, 200), "long subject"},
        {"x" + e101, "cut on a character", "x" + e101.substr(0, 198), "cut on a character"},
        {"bell", "Ding\a dong\r\n\tend", "bell", "Ding dong\n\tend"},
        {"nul\x1b[0m", std::string("a\0b", 3), "nul[0m", "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call("contact_email.php",
                       {{"idfrom", "ann@example.org"}, {"idsubject", c.subject}, {"idmessage", c.message}}),
                  "emailok")
            << c.storedSubject;
    const std::string listed = Admin(*store_, {"contacts"});
    for (const auto& c : cases)
        EXPECT_NE(listed.find("  ann@example.org  " + c.storedSubject + "\n" + c.storedMessage + "\n\n"),
                  std::string::npos)
            << c.storedSubject << " in " << listed;
}

TEST_P(PagesTest, DonationPageEscapesEveryValue) {
    Start();
    Admin(*store_, {"set", "donation_link", "https://pay.example.org/give?to=tolvane&x=\"1\""});
    std::string body;
    // The link is set while the server runs, so the page is asked for again until the link shows.
    // After 5 seconds the last body goes on to the checks, and the one on the link fails.
    for (int i = 0; i < 100; ++i) {
        body = Get(port(),
                   "/tolvane/paypal/index_donation.php?ipv=ABC123&donate=2.5"
                   "&Title=Don%20pour%20le%20d%C3%A9veloppeur%00&desc=<script>alert(1)</script>"
                   "&amount=Amount:%20\"x\"'y'")
                   .body;
        if (body.find("pay.example.org") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The title was sent with a NUL at its end, which must be gone: the closing tag follows the
    // last letter directly.
    EXPECT_NE(body.find("<h1>Don pour le développeur</h1>"), std::string::npos) << body;
    EXPECT_NE(body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(body.find("<script>"), std::string::npos);
    // The amount text and the donate value are joined without a separator, so the escaped quotes
    // run straight into 2.5.
    EXPECT_NE(body.find("Amount: &quot;x&quot;&#39;y&#39;2.5"), std::string::npos);
    // A bare quote in the stored link would end the href attribute, so values set by the
    // administrator are escaped like those from the address.
    EXPECT_NE(body.find("href=\"https://pay.example.org/give?to=tolvane&amp;x=&quot;1&quot;\""),
              std::string::npos);
    EXPECT_EQ(body.find("ABC123"), std::string::npos);  // the user id is not shown
    EXPECT_EQ(body.find('\0'), std::string::npos);
    auto page = Get(port(), "/tolvane/paypal/index_donation.php");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(page.headers["x-content-type-options"], "nosniff");
    // Framed only by the app's own pages: the web app shows it in a frame over itself.
    EXPECT_NE(page.headers["content-security-policy"].find("frame-ancestors 'self'"), std::string::npos);
    EXPECT_EQ(page.headers["referrer-policy"], "no-referrer");  // the page's address holds the id
    // 0xE0 opens a three-byte UTF-8 character that never comes, so the request is refused, unlike
    // the NUL above, which is only dropped.
    EXPECT_EQ(Get(port(), "/tolvane/paypal/index_donation.php?Title=%E0").status, 400);
}

TEST_P(PagesTest, ReverseGeocodingAnswersInTheFormTheAppReads) {
    Start();
    auto pieces = Call("test_connexion.php", {{"language", "English"}});
    // The part before the bracket is the lookup address, cut by bars into three pieces.
    const std::string geo = pieces.substr(0, pieces.find('['));
    const std::string prefix = "http://127.0.0.1:" + std::to_string(port());
    // The code below cuts the prefix off by length, so the test stops here if the address does not
    // point to this server.
    ASSERT_EQ(geo.rfind(prefix, 0), 0u) << geo;
    // Build the address as the app does: piece 0, latitude, piece 1, longitude, piece 2.
    const std::string path = geo.substr(prefix.size());
    const auto bar1 = path.find('|'), bar2 = path.find('|', bar1 + 1);
    // The coordinates are put in without escaping, so a "%20" in a case below reaches the server
    // as an encoded blank.
    auto lookup = [&](const std::string& lat, const std::string& lon) {
        return Get(port(), path.substr(0, bar1) + lat + path.substr(bar1 + 1, bar2 - bar1 - 1) + lon +
                               path.substr(bar2 + 1));
    };
    struct Case {
        const char* lat;
        const char* lon;
        const char* country;
        const char* city;
    } cases[] = {
        {"48.85661", "2.352222", "France", "Paris"},
        {"5.35", "-4.02", "Côte d'Ivoire", "Abidjan"},
        {"45.76", "4.835", "France", "Lyon"},
    };
    for (const auto& c : cases) {
        auto r = lookup(c.lat, c.lon);
        ASSERT_EQ(r.status, 200) << c.city << ": " << r.body;
        auto fields = AppReadsGeo(r.body);
        EXPECT_EQ(fields["countryName"], c.country) << r.body;
        EXPECT_EQ(fields["city"], c.city) << r.body;
        // Only the presence of a locality is checked, not its name.
        EXPECT_FALSE(fields["locality"].empty()) << r.body;
    }
    // Open sea: the keys are there, empty, so the app finds the country not open.
    auto sea = AppReadsGeo(lookup("-45", "-120").body);  // the South Pacific
    EXPECT_EQ(sea["countryName"], "");
    // Besides values out of range, these are forms that a lenient parser such as strtod would let
    // through: "nan", hexadecimal, a leading blank or line break, and "12abc" read as 12. 1e400 is
    // too large for a double.
    for (auto [lat, lon] : {std::pair{"91", "0"},
                            {"0", "181"},
                            {"nan", "0"},
                            {"", "0"},
                            {"1e400", "0"},
                            {"12abc", "3"},
                            {"0x1p5", "0"},
                            {"45", "0x2"},
                            {"%2045.7", "4.8"},
                            {"45.7", "%0A4.8"}})
        EXPECT_EQ(lookup(lat, lon).status, 400) << lat << "," << lon;
    // The app writes tiny coordinates with an exponent.
    EXPECT_EQ(lookup("5E-05", "-4E-05").status, 200);
}

TOLVANE_ON_BOTH_STORES(PagesTest);

}  // namespace
}  // namespace tolvane::test
