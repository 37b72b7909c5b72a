#include "cli/config_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "cli/options.h"
#include "common/text.h"

namespace tolvane::server {
namespace {

// Far above any real configuration; keeps a wrong path (a log, a device) from being read whole.
constexpr std::size_t kMaxFileBytes = 1 << 20;

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool Has(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

std::vector<ConfigEntry> ParseConfig(std::string_view text, const std::string& file,
                                     const std::vector<std::string>& names,
                                     const std::vector<std::string>& repeatable) {
    std::vector<ConfigEntry> out;
    std::map<std::string, std::string, std::less<>> seen;  // name -> where it was first given
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        const std::string where = file + ":" + std::to_string(number);
        const auto fail = [&where](const std::string& what) { return UsageError(where + ": " + what); };
        if (line.ends_with('\r')) line.remove_suffix(1);  // a file saved with CRLF line ends
        if (!ValidUtf8(line)) throw fail("not UTF-8 text");
        if (std::any_of(line.begin(), line.end(), [](char c) { return c != '\t' && HasControl({&c, 1}); }))
            throw fail("a control character");
        line = Trim(line);
        if (line.empty() || line.starts_with('#')) continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            throw fail("expected name = value, found \"" + std::string(line) + "\"");
        const std::string name(Trim(line.substr(0, eq)));
        const std::string value(Trim(line.substr(eq + 1)));
        if (name.empty()) throw fail("a value without a name");
        if (!Has(names, name)) throw fail("unknown name \"" + name + "\"");
        if (value.empty()) throw fail(name + " has no value");
        if (auto [first, fresh] = seen.emplace(name, where); !fresh && !Has(repeatable, name))
            throw fail(name + " is given twice (first at " + first->second + ")");
        out.push_back({name, value, where});
    }
    return out;
}

std::vector<ConfigEntry> ReadConfigFile(const std::string& file, const std::vector<std::string>& names,
                                        const std::vector<std::string>& repeatable) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        throw UsageError("cannot read the configuration " + file + ": it is a folder");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw UsageError("cannot read the configuration " + file + ": " + std::strerror(errno));
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) throw UsageError("cannot read the configuration " + file + ": " + std::strerror(errno));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) throw UsageError("the configuration " + file + " is over 1 MiB");
    return ParseConfig(text, file, names, repeatable);
}

}  // namespace tolvane::server
