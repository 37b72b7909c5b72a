#include "routes/web_app.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "routes/replies.h"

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
        {".webp", "image/webp"},
        {".jpg", "image/jpeg"},
        {".txt", "text/plain; charset=utf-8"},
    };
    for (auto [ext, type] : kTypes)
        if (name.ends_with(ext)) return type;
    return "application/octet-stream";
}

// A name the build made from the file's content (NAME.0123456789.EXT) never changes what it holds.
bool Hashed(const std::string& name) {
    static const std::regex kHashed(R"(.*\.[0-9a-f]{10}\.[a-z0-9]+)");
    return std::regex_match(name, kHashed);
}

bool Safe(const std::string& name) {
    if (name.size() > 200 || name.front() == '/') return false;
    for (const auto& part : std::filesystem::path(name))
        if (part == ".." || part == ".") return false;
    return name.find('\0') == std::string::npos && name.find('\\') == std::string::npos;
}

// The compressed copies are the build's own: a client asks for the file and names the codings it reads.
bool Compressed(const std::string& name) { return name.ends_with(".br") || name.ends_with(".gz"); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// A weight in thousandths ("1", "0.5", "0.125"); -1 where it is not one.
int Weight(std::string_view q) {
    if (q.empty() || q.size() > 5 || (q[0] != '0' && q[0] != '1')) return -1;
    if (q.size() == 1) return (q[0] - '0') * 1000;
    if (q[1] != '.') return -1;
    int thousandths = 0, scale = 100;
    for (char c : q.substr(2)) {
        if (c < '0' || c > '9') return -1;
        thousandths += (c - '0') * scale;
        scale /= 10;
    }
    if (q[0] == '1') return thousandths == 0 ? 1000 : -1;
    return thousandths;
}

}  // namespace

std::string ContentCoding(std::string_view acceptEncoding, bool brotli, bool gzip) {
    // The weight each header entry gives, -1 for a coding it does not name.
    int br = -1, gz = -1, identity = -1, any = -1;
    while (!acceptEncoding.empty()) {
        const auto comma = acceptEncoding.find(',');
        std::string_view entry = acceptEncoding.substr(0, comma);
        acceptEncoding = comma == std::string_view::npos ? "" : acceptEncoding.substr(comma + 1);
        const auto semicolon = entry.find(';');
        const std::string coding = Lower(Trim(entry.substr(0, semicolon)));
        int weight = 1000;
        if (semicolon != std::string_view::npos) {
            std::string_view params = entry.substr(semicolon + 1);
            weight = -1;
            const auto equals = params.find('=');
            if (equals != std::string_view::npos && Lower(Trim(params.substr(0, equals))) == "q")
                weight = Weight(Trim(params.substr(equals + 1)));
            weight = std::max(weight, 0);  // a weight that cannot be read accepts nothing
        }
        if (coding == "br")
            br = std::max(br, weight);
        else if (coding == "gzip" || coding == "x-gzip")
            gz = std::max(gz, weight);
        else if (coding == "identity")
            identity = std::max(identity, weight);
        else if (coding == "*")
            any = std::max(any, weight);
    }
    if (br < 0) br = any;
    if (gz < 0) gz = any;
    if (identity < 0) identity = any;
    if (!brotli) br = 0;
    if (!gzip) gz = 0;
    const int best = std::max(br, gz);
    if (best <= 0 || identity > best) return "";
    return br >= gz ? "br" : "gzip";
}

Response WebApp::Serve(const std::string& requested, std::string_view acceptEncoding) const {
    const std::string name = requested.empty() ? "index.html" : requested;
    if (!Safe(name) || Compressed(name)) return reply::Error(404, "not found");
    const std::filesystem::path path = std::filesystem::path(folder_) / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return reply::Error(404, "not found");
    const auto kept = [&](const char* suffix) {
        std::error_code e;
        return std::filesystem::is_regular_file(path.string() + suffix, e);
    };
    const bool brotli = kept(".br"), gzip = kept(".gz");
    const std::string coding = ContentCoding(acceptEncoding, brotli, gzip);
    std::ifstream in(coding == "br"     ? path.string() + ".br"
                     : coding == "gzip" ? path.string() + ".gz"
                                        : path.string(),
                     std::ios::binary);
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
    // A cache between the server and the browser must keep each coding apart.
    if (brotli || gzip) r.headers.push_back({"Vary", "Accept-Encoding"});
    if (!coding.empty()) r.headers.push_back({"Content-Encoding", coding});
    return r;
}

}  // namespace tolvane::server
