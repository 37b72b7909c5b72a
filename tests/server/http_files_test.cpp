// The handshake, the list files, the language files and the web app's files, over HTTP.
#include <brotli/decode.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "server_fixture.h"

namespace tolvane::test {
namespace {

using FilesTest = ServerTest;

// Keeps empty pieces, because the tests check positions and counts. An empty text gives no pieces
// at all.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, sep)) out.push_back(piece);
    // getline reports no piece after a final separator, so "a[" would give only "a". Adding the
    // empty one makes a stray line break at the end of a list show up as a wrong count.
    if (!text.empty() && text.back() == sep) out.push_back("");
    return out;
}

std::string Header(const HttpReply& r, const std::string& name) {
    const auto it = r.headers.find(name);
    return it == r.headers.end() ? "" : it->second;
}

// The body as it was before its coding ("gzip", "br" or none); "(undecodable)" where it cannot be read.
std::string Decoded(const std::string& body, const std::string& coding) {
    std::string out;
    char piece[16384];
    if (coding == "gzip") {
        z_stream z{};
        if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return "(undecodable)";
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
        z.avail_in = static_cast<uInt>(body.size());
        int rc = Z_OK;
        while (rc == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(piece);
            z.avail_out = sizeof piece;
            rc = inflate(&z, Z_NO_FLUSH);
            out.append(piece, sizeof piece - z.avail_out);
        }
        inflateEnd(&z);
        return rc == Z_STREAM_END && z.avail_in == 0 ? out : "(undecodable)";
    }
    if (coding == "br") {
        BrotliDecoderState* s = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
        size_t inLeft = body.size();
        auto in = reinterpret_cast<const uint8_t*>(body.data());
        BrotliDecoderResult rc = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
        while (rc == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
            size_t outLeft = sizeof piece;
            auto next = reinterpret_cast<uint8_t*>(piece);
            rc = BrotliDecoderDecompressStream(s, &inLeft, &in, &outLeft, &next, nullptr);
            out.append(piece, sizeof piece - outLeft);
        }
        BrotliDecoderDestroyInstance(s);
        return rc == BROTLI_DECODER_RESULT_SUCCESS && inLeft == 0 ? out : "(undecodable)";
    }
    return coding.empty() ? body : "(undecodable)";
}

TEST_P(FilesTest, ListFilesOfTheOpenCountries) {
    Start();
    auto countries = Get(port(), "/tolvane/countries.txt");
    EXPECT_EQ(countries.status, 200);
    // The exact comparison also fixes that no line break follows the last name.
    EXPECT_EQ(countries.body, "Côte d'Ivoire\nFrance");
    // The simulated day is listed so that the calendar marks it; the dates sort as days, not as text.
    EXPECT_EQ(Get(port(), "/tolvane/manifsFrance.txt").body,
              "14/09/2021\n15/06/2030\n22/06/2030\n29/06/2030");
    const auto cities = Split(Get(port(), "/tolvane/manifsvillesFrance.txt").body, '\n');
    // ASSERT stops the test here, because the next line reads the first entry.
    ASSERT_EQ(cities.size(), 7u);
    EXPECT_EQ(cities[0], "Paris - Place de la République, 14h");
    // The app writes the apostrophe as a blank; an HTTP client percent-encodes blank and letters.
    for (const char* path : {"/tolvane/manifsvillesC%C3%B4te%20d%20Ivoire.txt",
                             "/tolvane/manifsvillesC%C3%B4te%20d%27Ivoire.txt"}) {
        // The blank and the encoded apostrophe (%27) must lead to the same list.
        auto r = Get(port(), path);
        EXPECT_EQ(r.status, 200) << path;
        EXPECT_EQ(Split(r.body, '\n').size(), 3u) << path;
    }
    // Names must match exactly: a country that is not open, a lower-case "france" and an added
    // slash are all unknown paths.
    for (const char* path :
         {"/tolvane/manifsGermany.txt", "/tolvane/manifsvillesfrance.txt", "/tolvane/nothing", "/tolvane/",
          "/elsewhere/countries.txt", "/tolvane/manifsFrance.txt/"})
        EXPECT_EQ(Get(port(), path).status, 404) << path;
    // "%ZZ" is not a valid escape, so the request itself is malformed and gets 400, not the 404 of
    // an unknown name.
    EXPECT_EQ(Get(port(), "/tolvane/manifs%ZZ.txt").status, 400);
}

TEST_P(FilesTest, LanguageFilesAreServedWhole) {
    Start();
    for (const char* name : {"English", "French"}) {
        std::ifstream in(std::string(TOLVANE_LANGUAGES_DIR) + "/" + name + ".txt", std::ios::binary);
        std::ostringstream file;
        file << in.rdbuf();
        auto r = Get(port(), std::string("/tolvane/languages/") + name + ".txt");
        EXPECT_EQ(r.status, 200) << name;
        EXPECT_EQ(r.body, file.str()) << name;
        // What the app fetches at start comes compressed to a client that reads gzip.
        for (const char* accept : {"gzip, deflate, br", "br;q=1, gzip;q=0.5"}) {
            auto gz = Get(port(), std::string("/tolvane/languages/") + name + ".txt",
                          {{"Accept-Encoding", accept}});
            EXPECT_EQ(Header(gz, "content-encoding"), "gzip") << name;
            EXPECT_EQ(Header(gz, "vary"), "Accept-Encoding") << name;
            EXPECT_LT(gz.body.size(), file.str().size() / 2) << name;
            EXPECT_EQ(Decoded(gz.body, "gzip"), file.str()) << name;
        }
        EXPECT_EQ(Header(Get(port(), std::string("/tolvane/languages/") + name + ".txt",
                             {{"Accept-Encoding", "br"}}),
                         "content-encoding"),
                  "")
            << name;
    }
    for (const char* path : {"/tolvane/languages/Unknown.txt", "/tolvane/languages/french.txt",
                             "/tolvane/languages/../languages/French.txt", "/tolvane/languages/"})
        EXPECT_EQ(Get(port(), path).status, 404) << path;
}

// The reply is six pieces joined by '[', and some pieces hold fields of their own joined by '|'.
// The first half checks the demo settings, the second replaces them through admin while the server
// runs.
TEST_P(FilesTest, HandshakeHasSixPiecesFromTheSettings) {
    // The base ends in a slash, and the address expected below still has a single one before
    // "tolvane".
    Start({"--public-base", "https://counts.example.org/"});
    auto pieces = Split(Call("test_connexion.php", {{"language", "French"}}), '[');
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(pieces[0],
              "https://counts.example.org/tolvane/geocode?latitude=|&longitude=|&localityLanguage=en");
    // Type, text and link of the notice; without a link a 0 stands in its place.
    EXPECT_EQ(pieces[1], "txt|Welcome to Tolvane. This server holds demonstration data.|0");
    // The address of the app is not set. The piece stays empty but must be there, or the later
    // ones would move up.
    EXPECT_EQ(pieces[2], "");
    EXPECT_EQ(pieces[3], "rewardedVideo");
    EXPECT_EQ(pieces[4], "true");
    EXPECT_EQ(pieces[5], "10");

    // Each setting is written by an admin process of its own, so a refresh can fall between two of
    // them and show a mixture for a while.
    for (auto [name, value] : {std::pair{"notice_type", "maj"},
                               {"notice_text", "Version 2 is out"},
                               {"notice_link", "https://example.org/v2"},
                               {"app_url", "https://example.org/app"},
                               {"ad_placement", "video2"},
                               {"ad_test_mode", "false"},
                               {"video_minutes", "25"},
                               {"geo_template", "https://geo.example.org/r?la=|&lo=|"}})
        Admin(*store_, {"set", name, value});
    // In order: geocoding template, notice with type, text and link, app address, ad placement,
    // test mode and minutes.
    const std::string expected =
        "https://geo.example.org/r?la=|&lo=|[maj|Version 2 is "
        "out|https://example.org/v2[https://example.org/app"
        "[video2[false[25";
    std::string body;
    // The comparison with the full reply waits out such mixtures. The last body is kept, so a
    // failure after about 5 s shows what the server really sent.
    for (int i = 0; i < 100 && (body = Call("test_connexion.php", {{"language", "French"}})) != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // until the refresh brings them
    EXPECT_EQ(body, expected);
}

// The given base path replaces the default one, so the old address must stop working.
TEST_P(FilesTest, RoutesLiveUnderTheBasePath) {
    Start({"--base-path", "/v2/tolvane/"});
    EXPECT_EQ(Get(port(), "/v2/tolvane/countries.txt").status, 200);
    EXPECT_EQ(Get(port(), "/tolvane/countries.txt").status, 404);
    const auto reply = Post(port(), "/v2/tolvane/test_connexion.php", {{"language", "French"}}).body;
    // rfind with position 0 tests whether the reply starts with this text. Without a public base
    // the address is built from the host and port in use, followed by the base path.
    EXPECT_EQ(reply.rfind("http://127.0.0.1:" + std::to_string(port()) + "/v2/tolvane/geocode?latitude=|", 0),
              0u)
        << reply;
    // The first path does not end in "/tolvane/", the second lacks its leading slash and the third
    // its final one.
    for (const char* bad : {"/tolvane/x/", "v2/tolvane/", "/v2/tolvane"}) {
        // The command must end by itself: RunServerCommand waits without a limit, so a path that
        // was accepted would leave the server running and the test hanging.
        auto r = RunServerCommand({"serve", "--data", store_->data(), "--base-path", bad});
        EXPECT_EQ(r.exitCode, 2) << bad << ": " << r.output;
    }
}

// The characters '[', '|', ':' and the line break separate fields in the replies, so a value
// holding one would shift what the app reads. Other rows give wrong numbers, date forms or unknown
// names. No server is started; the command works on the store alone.
TEST_P(FilesTest, AdminRefusesValuesThatWouldBreakAReply) {
    struct Case {
        std::vector<std::string> words;
    } cases[] = {
        {{"set", "notice_text", "a[b"}},
        {{"set", "notice_text", "a|b"}},
        {{"set", "video_minutes", "ten"}},
        {{"set", "ad_test_mode", "False"}},
        {{"set", "geo_template", "https://x/?a="}},
        {{"set", "no_such_setting", "1"}},
        {{"country", "add", "Fr|ance"}},
        {{"country", "add", "Fr\nance"}},
        {{"day", "add", "France", "2030-06-15"}},
        {{"day", "add", "Atlantis", "15/06/2030"}},
        {{"city", "add", "France", "Lyon\nParis"}},
        {{"simulation", "set", "France", "14/09/2021", "Lyon=many"}},
        {{"simulation", "set", "France", "14/09/2021", "Ly:on=3"}},
        {{"no-such-command"}},
    };
    // The arguments are put together by hand because Admin expects exit code 0, while refusals
    // must end with 2.
    for (const auto& c : cases) {
        std::vector<std::string> args{"admin"};
        for (auto& a : store_->Args()) args.push_back(a);
        args.insert(args.end(), c.words.begin(), c.words.end());
        auto r = RunServerCommand(args);
        // The third word is shown only if there is one: the last row has a single word.
        EXPECT_EQ(r.exitCode, 2) << c.words[0] << " " << (c.words.size() > 2 ? c.words[2] : "") << ": "
                                 << r.output;
    }
    // After all the refusals the store still answers and France is still listed.
    EXPECT_NE(Admin(*store_, {"countries"}).find("France"), std::string::npos);
}

TEST_P(FilesTest, AdminManagesThePublishedData) {
    Start();
    Admin(*store_, {"country", "add", "Belgique"});
    Admin(*store_, {"day", "add", "Belgique", "16/06/2030", "15/06/2030"});
    Admin(*store_, {"city", "add", "Belgique", "Bruxelles - Gare du Nord"});
    Admin(*store_, {"simulation", "set", "Belgique", "01/05/2030", "Bruxelles=40", "Liège=12"});
    // The simulated day was published last: once it shows, a refresh has brought everything before it.
    const std::string expected = "01/05/2030\n15/06/2030\n16/06/2030";
    std::string dates;
    for (int i = 0; i < 100 && (dates = Get(port(), "/tolvane/manifsBelgique.txt").body) != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(dates, expected);
    EXPECT_EQ(Get(port(), "/tolvane/manifsvillesBelgique.txt").body, "Bruxelles - Gare du Nord");
    EXPECT_EQ(Admin(*store_, {"days", "Belgique"}), "15/06/2030\n16/06/2030\n");
    EXPECT_EQ(Admin(*store_, {"simulations", "Belgique"}), "01/05/2030 Bruxelles=40 Liège=12\n");
    EXPECT_EQ(Admin(*store_, {"day", "remove", "Belgique", "16/06/2030"}), "removed\n");
    EXPECT_EQ(Admin(*store_, {"country", "remove", "Belgique"}), "removed\n");
    EXPECT_EQ(Admin(*store_, {"days", "France"}), "15/06/2030\n22/06/2030\n29/06/2030\n");
    int status = 200;
    for (int i = 0; i < 100 && (status = Get(port(), "/tolvane/manifsBelgique.txt").status) == 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(status, 404);
    EXPECT_EQ(Get(port(), "/tolvane/countries.txt").body, "Côte d'Ivoire\nFrance");
}

// The operator's admin commands find the service's store in the service's own configuration file, whatever
// else it holds for serve; a file they cannot use stops them with the file, the line and what is wrong.
TEST_P(FilesTest, AdminTakesTheStoreFromTheServersConfiguration) {
    const std::string dir = store_->data();
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name) << text;
        return dir + "/" + name;
    };
    std::string lines = "# the service's file\nlisten = 127.0.0.1:0\nthreads = 2\n";
    const auto storeArgs = store_->Args();
    for (std::size_t i = 0; i + 1 < storeArgs.size(); i += 2)
        lines += storeArgs[i].substr(2) + " = " + storeArgs[i + 1] + "\n";
    lines += "trusted-proxy = 127.0.0.1\ntrusted-proxy = ::1\n";
    const std::string conf = write("server.conf", lines);
    Start({"--config", conf});
    const auto admin = [&](const std::vector<std::string>& words) {
        std::vector<std::string> args{"admin", "--config", conf};
        args.insert(args.end(), words.begin(), words.end());
        return RunServerCommand(args);
    };
    EXPECT_EQ(admin({"country", "add", "Belgique"}).exitCode, 0);
    EXPECT_EQ(admin({"day", "add", "Belgique", kToday}).output, "added\n");
    EXPECT_EQ(admin({"countries"}).output, "Belgique\nCôte d'Ivoire\nFrance\n");
    std::string listed;
    for (int i = 0; i < 100 && (listed = Get(port(), "/tolvane/countries.txt").body).find("Belgique") ==
                                   std::string::npos;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(listed, "Belgique\nCôte d'Ivoire\nFrance");  // the running server's store

    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--config", write("typo.conf", "data = " + dir + "\nthread = 2\n")},
         dir + "/typo.conf:2: unknown name \"thread\""},
        {{"--config", dir + "/missing.conf"}, "cannot read the configuration " + dir + "/missing.conf"},
        {{"--config", write("nostore.conf", "listen = 127.0.0.1:8080\n")},
         "admin needs --data DIR or --store URL, and " + dir + "/nostore.conf names neither"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"admin"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("countries");
        const auto r = RunServerCommand(args);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    // Without an installed configuration (this machine has none unless the package is on it), nothing.
    if (!std::filesystem::exists("/etc/tolvane/server.conf")) {
        const auto r = RunServerCommand({"admin", "countries"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.output.find("there is no /etc/tolvane/server.conf"), std::string::npos) << r.output;
    }
}

// An empty date file closes the app of everyone in the country, so a country without a protest day (nor a
// simulated one) is not listed and has no date file, and the admin command says so.
TEST_P(FilesTest, ACountryIsListedOnlyWhileItHasADay) {
    Start();
    auto eventually = [&](const std::string& path, const std::string& expected) {
        std::string body;
        for (int i = 0; i < 100 && (body = Get(port(), path).body) != expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return body;
    };
    auto published = [&](const std::string& countries) {
        return eventually("/tolvane/countries.txt", countries);
    };
    const std::string without = "Côte d'Ivoire\nFrance", with = "Belgique\nCôte d'Ivoire\nFrance";
    const std::string notYet =
        "added\nBelgique has no protest day yet: countries.txt lists it once it has one (day add Belgique "
        "dd/MM/yyyy)\n";
    const std::string noneLeft =
        "removed\nBelgique has no protest day left: countries.txt no longer lists it until it has one (day "
        "add Belgique dd/MM/yyyy)\n";
    EXPECT_EQ(Admin(*store_, {"country", "add", "Belgique"}), notYet);
    EXPECT_EQ(Admin(*store_, {"city", "add", "Belgique", "Bruxelles"}), "added\n");
    EXPECT_EQ(Admin(*store_, {"country", "add", "Belgique"}),
              "already open\n" + notYet.substr(notYet.find('\n') + 1));
    // The city file shows once the server has the open country.
    EXPECT_EQ(eventually("/tolvane/manifsvillesBelgique.txt", "Bruxelles"), "Bruxelles");
    EXPECT_EQ(Get(port(), "/tolvane/countries.txt").body, without);
    EXPECT_EQ(Get(port(), "/tolvane/manifsBelgique.txt").status, 404);

    EXPECT_EQ(Admin(*store_, {"day", "add", "Belgique", "16/06/2030", "15/06/2030"}), "added\nadded\n");
    EXPECT_EQ(published(with), with);
    EXPECT_EQ(Get(port(), "/tolvane/manifsBelgique.txt").body, "15/06/2030\n16/06/2030");
    EXPECT_EQ(Admin(*store_, {"day", "remove", "Belgique", "16/06/2030"}), "removed\n");
    EXPECT_EQ(Admin(*store_, {"day", "remove", "Belgique", "15/06/2030"}), noneLeft);
    EXPECT_EQ(published(without), without);
    EXPECT_EQ(Get(port(), "/tolvane/manifsBelgique.txt").status, 404);

    // A simulated day is in the date file too, so it lists the country on its own.
    EXPECT_EQ(Admin(*store_, {"simulation", "set", "Belgique", "01/05/2030", "Bruxelles=40"}), "set\n");
    EXPECT_EQ(published(with), with);
    EXPECT_EQ(Get(port(), "/tolvane/manifsBelgique.txt").body, "01/05/2030");
    EXPECT_EQ(Admin(*store_, {"simulation", "remove", "Belgique", "01/05/2030"}), noneLeft);
    EXPECT_EQ(published(without), without);
    EXPECT_EQ(Admin(*store_, {"day", "remove", "Belgique", "15/06/2030"}), "not a protest day\n");
}

// The copies the build makes (compress.mjs), as the server sends them: each decodes to the file.
TEST_P(FilesTest, WebAppFilesSentCompressedAsTheBrowserAsks) {
    if (std::string(TOLVANE_NODE).empty()) GTEST_SKIP() << "no node to make the compressed copies";
    const std::filesystem::path app = std::filesystem::path(store_->data()) / "app";
    std::filesystem::create_directories(app);
    std::string page = "<!doctype html>\n<title>Tolvane</title>\n";
    for (int i = 0; i < 400; ++i) page += "<p data-path=\"Main/Line" + std::to_string(i) + "\">…</p>\n";
    std::string wasm("\0asm\1\0\0\0", 8);
    std::mt19937 random(7);
    for (int i = 0; i < 60000; ++i) wasm += static_cast<char>(random() % 24);  // compressible, not trivially
    std::string picture;
    for (int i = 0; i < 4000; ++i) picture += static_cast<char>(random());
    const std::pair<const char*, const std::string&> files[] = {
        {"index.html", page}, {"tolvane.0123456789.wasm", wasm}, {"pictures.0123456789.png", picture}};
    for (const auto& [name, content] : files) std::ofstream(app / name, std::ios::binary) << content;
    const std::string command =
        std::string("'") + TOLVANE_NODE + "' '" + TOLVANE_COMPRESS_SCRIPT + "' '" + app.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Start({"--web-app", app.string()});

    struct Case {
        std::vector<std::string> accept;  // one Accept-Encoding line each
        const char* coding;
    } cases[] = {
        {{}, ""},
        {{"gzip, deflate, br"}, "br"},
        {{"gzip"}, "gzip"},
        {{"br;q=0.5, gzip"}, "gzip"},
        {{"deflate"}, ""},
        {{"identity;q=0"}, ""},
        {{"identity;q=0", "gzip"}, "gzip"},  // the lines are one list
    };
    for (const auto& [name, content] : files) {
        const bool compressible = std::string(name) != "pictures.0123456789.png";
        for (const Case& c : cases) {
            Fields headers;
            for (const auto& line : c.accept) headers.push_back({"Accept-Encoding", line});
            const std::string what = std::string(name) + " " + (c.accept.empty() ? "-" : c.accept.back());
            const HttpReply r = Get(port(), std::string("/tolvane/app/") + name, headers);
            ASSERT_EQ(r.status, 200) << what;
            const std::string coding = compressible ? c.coding : "";
            EXPECT_EQ(Header(r, "content-encoding"), coding) << what;
            EXPECT_EQ(Header(r, "vary"), compressible ? "Accept-Encoding" : "") << what;
            EXPECT_EQ(r.headers.at("cache-control"),
                      std::string(name) == "index.html" ? "no-cache" : "public, max-age=31536000, immutable")
                << what;
            if (!coding.empty()) {
                EXPECT_LT(r.body.size(), content.size() * 9 / 10) << what;
            }
            EXPECT_EQ(Decoded(r.body, coding), content) << what;
            // HEAD says the same of the same reply.
            const HttpReply head = Head(port(), std::string("/tolvane/app/") + name, headers);
            EXPECT_EQ(Header(head, "content-length"), std::to_string(r.body.size())) << what;
            EXPECT_EQ(Header(head, "content-encoding"), coding) << what;
        }
    }
    EXPECT_EQ(Get(port(), "/tolvane/app/index.html.br", {{"Accept-Encoding", "br"}}).status, 404);
}

// Runs each test above once per store kind, so both stores must give the same replies.
TOLVANE_ON_BOTH_STORES(FilesTest);

}  // namespace
}  // namespace tolvane::test
