// The web app's files: what is served, with which type and caching, and what never is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "routes/web_app.h"

namespace tolvane::server {
namespace {

class WebAppFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("tolvane-web-app-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "app" / "pictures");
        Write("app/index.html", "<!doctype html>");
        Write("app/tolvane.0123456789.wasm", std::string("\0asm\1\0\0\0", 8));
        Write("app/pictures/Coeur.abcdef0123.png", "png");
        Write("app/pictures/Main.abcdef0123.webp", "webp");
        Write("app/sw.js", "// worker");
        Write("secret.txt", "outside");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void Write(const std::string& name, const std::string& content) {
        std::ofstream(root / name, std::ios::binary) << content;
    }
    static std::string Header(const Response& r, const std::string& name) {
        for (const auto& [n, v] : r.headers)
            if (n == name) return v;
        return "";
    }
    std::filesystem::path root;
};

TEST_F(WebAppFiles, TypesCachingAndHeaders) {
    const WebApp app((root / "app").string());
    struct Case {
        const char* name;
        const char* type;
        const char* cache;
    } cases[] = {
        {"", "text/html; charset=utf-8", "no-cache"},
        {"index.html", "text/html; charset=utf-8", "no-cache"},
        {"sw.js", "text/javascript; charset=utf-8", "no-cache"},
        {"tolvane.0123456789.wasm", "application/wasm", "public, max-age=31536000, immutable"},
        {"pictures/Coeur.abcdef0123.png", "image/png", "public, max-age=31536000, immutable"},
        {"pictures/Main.abcdef0123.webp", "image/webp", "public, max-age=31536000, immutable"},
    };
    for (const Case& c : cases) {
        const Response r = app.Serve(c.name);
        EXPECT_EQ(r.status, 200) << c.name;
        EXPECT_EQ(r.contentType, c.type) << c.name;
        EXPECT_EQ(Header(r, "Cache-Control"), c.cache) << c.name;
        EXPECT_EQ(Header(r, "X-Content-Type-Options"), "nosniff") << c.name;
        EXPECT_EQ(Header(r, "Referrer-Policy"), "no-referrer") << c.name;
        EXPECT_NE(Header(r, "Content-Security-Policy").find("script-src 'self' 'wasm-unsafe-eval';"),
                  std::string::npos);
    }
    EXPECT_EQ(app.Serve("tolvane.0123456789.wasm").body, std::string("\0asm\1\0\0\0", 8));
}

TEST(ContentCoding, ChosenByTheWeightsOfAcceptEncoding) {
    struct Case {
        const char* header;
        bool brotli, gzip;
        const char* chosen;
    } cases[] = {
        {"", true, true, ""},
        {"gzip, deflate, br", true, true, "br"},  // what browsers send: a tie goes to the smaller
        {"gzip, deflate, br", false, true, "gzip"},
        {"gzip, deflate, br", false, false, ""},
        {"gzip", true, true, "gzip"},
        {"br", false, true, ""},
        {"x-gzip", true, true, "gzip"},
        {"GZIP ; Q=0.5 , Br;q=0.4", true, true, "gzip"},
        {"br;q=0.999, gzip;q=1.000", true, true, "gzip"},
        {"br;q=0, gzip;q=0.001", true, true, "gzip"},
        {"br;q=0.0, gzip;q=0", true, true, ""},
        {"*", true, true, "br"},
        {"*;q=0.5, br;q=0", true, true, "gzip"},
        {"*;q=0", true, true, ""},
        {"identity;q=0", true, true, ""},  // nothing acceptable: the file as it is, readable by all
        {"gzip;q=0.5, identity", true, true, ""},
        {"br, identity;q=0.5", true, true, "br"},
        {"br;q=0.5, *;q=0.8", true, true, "gzip"},
        // Malformed weights accept nothing; unknown codings and stray commas change nothing.
        {"br;q=2, gzip", true, true, "gzip"},
        {"br;q=1.5", true, true, ""},
        {"br;q=, gzip;q=abc", true, true, ""},
        {"br;q=0.1234", true, true, ""},
        {"br;level=5", true, true, ""},
        {"zstd, compress, deflate", true, true, ""},
        {",, ,br,", true, true, "br"},
        {";;;,=", true, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContentCoding(c.header, c.brotli, c.gzip), c.chosen)
            << "'" << c.header << "' br " << c.brotli << " gzip " << c.gzip;
}

TEST_F(WebAppFiles, CompressedCopiesSentByNegotiationWithTheSameHeaders) {
    Write("app/shell.0123456789.js", "the script");
    Write("app/shell.0123456789.js.br", "brotli copy");
    Write("app/shell.0123456789.js.gz", "gzip copy");
    Write("app/index.html.gz", "gzip page");
    const WebApp app((root / "app").string());
    struct Case {
        const char* name;
        const char* accept;
        const char* body;
        const char* coding;
        const char* vary;
    } cases[] = {
        {"shell.0123456789.js", "gzip, deflate, br", "brotli copy", "br", "Accept-Encoding"},
        {"shell.0123456789.js", "gzip", "gzip copy", "gzip", "Accept-Encoding"},
        {"shell.0123456789.js", "", "the script", "", "Accept-Encoding"},
        {"", "br, gzip", "gzip page", "gzip", "Accept-Encoding"},
        {"index.html", "br", "<!doctype html>", "", "Accept-Encoding"},
        // A file without copies varies with nothing.
        {"sw.js", "gzip, br", "// worker", "", ""},
    };
    for (const Case& c : cases) {
        const Response r = app.Serve(c.name, c.accept);
        EXPECT_EQ(r.status, 200) << c.name << " " << c.accept;
        EXPECT_EQ(r.body, c.body) << c.name << " " << c.accept;
        EXPECT_EQ(Header(r, "Content-Encoding"), c.coding) << c.name << " " << c.accept;
        EXPECT_EQ(Header(r, "Vary"), c.vary) << c.name;
        EXPECT_EQ(r.contentType, std::string(c.name).ends_with(".js") ? "text/javascript; charset=utf-8"
                                                                      : "text/html; charset=utf-8");
        EXPECT_EQ(Header(r, "Cache-Control"), std::string(c.name).find("0123456789") != std::string::npos
                                                  ? "public, max-age=31536000, immutable"
                                                  : "no-cache")
            << c.name;
        EXPECT_EQ(Header(r, "X-Content-Type-Options"), "nosniff");
    }
    // The copies are the server's own business, not files of the app.
    for (const char* name : {"shell.0123456789.js.br", "shell.0123456789.js.gz", "index.html.gz"})
        EXPECT_EQ(app.Serve(name, "br, gzip").status, 404) << name;
}

TEST_F(WebAppFiles, NothingOutsideTheFolderNorAFolderItself) {
    const WebApp app((root / "app").string());
    // secret.txt exists, so its 404 comes from where it lies. "./index.html" and "index.html/" are
    // refused although a served file is close: names are not tidied up first.
    for (const char* name : {"../secret.txt", "pictures/../../secret.txt", "/etc/passwd", "pictures",
                             "pictures/", "missing.js", "./index.html", "a\\..\\secret.txt", "index.html/"})
        EXPECT_EQ(app.Serve(name).status, 404) << name;
}

}  // namespace
}  // namespace tolvane::server
