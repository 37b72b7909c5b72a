/*
 * Loads .txt files into a map once and looks them up by exact name.
 */
#include "app/languages.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tolvane::server {

LanguageFiles LanguageFiles::Load(const std::string& dir) {
    LanguageFiles out;
    auto read = [&out](const std::filesystem::path& folder, const std::string& prefix) {
        std::error_code ec;
        // With the error code, a folder that cannot be opened gives an empty loop rather than an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
            // Binary mode keeps the bytes as they are, so readers may meet "\r\n".
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            out.files_[prefix + entry.path().filename().string()] = text.str();
        }
    };
    read(dir, "");
    std::error_code ec;
    // One level only: folders inside these are not read.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_directory()) read(entry.path(), entry.path().filename().string() + "/");
    return out;
}

const std::string* LanguageFiles::Get(const std::string& fileName) const {
    auto it = files_.find(fileName);
    return it == files_.end() ? nullptr : &it->second;
}

}  // namespace tolvane::server
