// The web app's files: what is served, with which type and caching, and what never is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/web_app.h"

namespace tolvane::server {
namespace {

// Serves a small folder tree through WebApp and compares the responses. SetUp writes the tree anew
// for each test, with secret.txt beside the served "app" folder, and TearDown removes it. Each
// test makes its WebApp on "app" once the files are there.
class WebAppFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("tolvane-web-app-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "app" / "pictures");
        Write("app/index.html", "<!doctype html>");
        // The length is given because the content starts with a NUL, at which a plain literal
        // would end.
        Write("app/tolvane.0123456789.wasm", std::string("\0asm\1\0\0\0", 8));
        Write("app/pictures/Coeur.abcdef0123.png", "png");
        Write("app/sw.js", "// worker");
        Write("secret.txt", "outside");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void Write(const std::string& name, const std::string& content) {
        std::ofstream(root / name, std::ios::binary) << content;
    }
    // Gives the first header of exactly this name, or "" when there is none, so a missing header
    // fails the comparison.
    static std::string Header(const Response& r, const std::string& name) {
        for (const auto& [n, v] : r.headers)
            if (n == name) return v;
        return "";
    }
    std::filesystem::path root;
};

TEST_F(WebAppFiles, TypesCachingAndHeaders) {
    const WebApp app((root / "app").string());
    // A name with a hash in it may be cached for a year (31536000 s = 365 days), as new content
    // gets a new name. The others keep their name when they change, so the browser must ask again.
    // The empty name serves the index page.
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
    };
    for (const Case& c : cases) {
        const Response r = app.Serve(c.name);
        EXPECT_EQ(r.status, 200) << c.name;
        EXPECT_EQ(r.contentType, c.type) << c.name;
        EXPECT_EQ(Header(r, "Cache-Control"), c.cache) << c.name;
        EXPECT_EQ(Header(r, "X-Content-Type-Options"), "nosniff") << c.name;
        EXPECT_EQ(Header(r, "Referrer-Policy"), "no-referrer") << c.name;
        // 'wasm-unsafe-eval' lets the page compile WebAssembly without allowing eval of
        // JavaScript.
        EXPECT_NE(Header(r, "Content-Security-Policy").find("script-src 'self' 'wasm-unsafe-eval';"),
                  std::string::npos);
    }
    EXPECT_EQ(app.Serve("tolvane.0123456789.wasm").body, std::string("\0asm\1\0\0\0", 8));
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
