#include "routes/languages.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tolvane::server {
namespace {

std::string Gzip(const std::string& text) {
    z_stream z{};
    // 15 bits of window and 16 for the gzip wrapper; the strongest level, since it is done once.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return "";
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(z.total_out);
    deflateEnd(&z);
    return done ? out : "";
}

}  // namespace

LanguageFiles LanguageFiles::Load(const std::string& dir) {
    LanguageFiles out;
    auto read = [&out](const std::filesystem::path& folder, const std::string& prefix) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            out.files_[prefix + entry.path().filename().string()] = text.str();
        }
    };
    read(dir, "");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_directory()) read(entry.path(), entry.path().filename().string() + "/");
    for (const auto& [name, text] : out.files_)
        if (std::string gz = Gzip(text); !gz.empty() && gz.size() < text.size())
            out.gzipped_[name] = std::move(gz);
    return out;
}

const std::string* LanguageFiles::Get(const std::string& fileName) const {
    auto it = files_.find(fileName);
    return it == files_.end() ? nullptr : &it->second;
}

const std::string* LanguageFiles::Gzipped(const std::string& fileName) const {
    auto it = gzipped_.find(fileName);
    return it == gzipped_.end() ? nullptr : &it->second;
}

}  // namespace tolvane::server
