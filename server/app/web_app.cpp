/*
 * Answers a name below the app folder with that file's content. The order of steps matters: an
 * empty name becomes index.html, the text of the name is checked, the disk is asked for a regular
 * file, and then the body is read and the headers are set. Each refusal gives the same 404.
 * Nothing is kept between calls, so a rebuilt folder shows at the next request.
 */
#include "app/web_app.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "app/replies.h"

namespace tolvane::server {
namespace {

std::string MediaType(const std::string& name) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".txt", "text/plain; charset=utf-8"},
    };
    for (auto [ext, type] : kTypes)
        if (name.ends_with(ext)) return type;
    return "application/octet-stream";
}

// A name the build made from the file's content (NAME.0123456789.EXT) never changes what it holds.
bool Hashed(const std::string& name) {
    // Exactly ten lowercase hex digits between dots: main.0123456789.js may be cached for a year,
    // main.012345678.js is sent with no-cache.
    static const std::regex kHashed(R"(.*\.[0-9a-f]{10}\.[a-z0-9]+)");
    return std::regex_match(name, kHashed);
}

bool Safe(const std::string& name) {
    // front() needs a name that is not empty, which Serve sees to; a leading slash would make
    // operator/ there drop folder_.
    if (name.size() > 200 || name.front() == '/') return false;
    // Whole parts are compared: a..b.js passes, a/../b.js does not.
    for (const auto& part : std::filesystem::path(name))
        if (part == ".." || part == ".") return false;
    return name.find('\0') == std::string::npos && name.find('\\') == std::string::npos;
}

}  // namespace

Response WebApp::Serve(const std::string& requested) const {
    const std::string name = requested.empty() ? "index.html" : requested;
    if (!Safe(name)) return reply::Error(404, "not found");
    const std::filesystem::path path = std::filesystem::path(folder_) / name;
    // With ec, a file system error counts as no file instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return reply::Error(404, "not found");
    std::ifstream in(path, std::ios::binary);
    if (!in) return reply::Error(404, "not found");
    Response r;
    r.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    r.contentType = MediaType(name);
    r.headers = {
        {"Cache-Control", Hashed(name) ? "public, max-age=31536000, immutable" : "no-cache"},
        {"Content-Security-Policy", kWebAppPolicy},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
    };
    return r;
}

}  // namespace tolvane::server
