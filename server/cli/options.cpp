#include "cli/options.h"

#include <algorithm>

namespace tolvane::server {

Options Options::Parse(int argc, char** argv, int first, const std::vector<std::string>& valued,
                       const std::vector<std::string>& repeatable,
                       const std::vector<std::string>& fileNames) {
    Options o;
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        if (!o.words_.empty() || !a.starts_with("--")) {
            o.words_.push_back(a);
            continue;
        }
        const std::string name = a.substr(2);
        if (std::find(valued.begin(), valued.end(), name) == valued.end())
            throw UsageError("unknown option " + a);
        if (i + 1 >= argc) throw UsageError(a + " needs a value");
        o.values_.emplace(name, argv[++i]);
    }
    if (auto file = o.Get("config")) o.ReadConfig(*file, fileNames.empty() ? valued : fileNames, repeatable);
    return o;
}

void Options::ReadConfig(const std::string& file, const std::vector<std::string>& names,
                         const std::vector<std::string>& repeatable) {
    std::vector<std::string> known;
    std::copy_if(names.begin(), names.end(), std::back_inserter(known),
                 [](const std::string& n) { return n != "config"; });  // no file names another
    const auto entries = ReadConfigFile(file, known, repeatable);
    std::vector<std::string> given;
    for (const auto& [name, value] : values_) given.push_back(name);
    for (const auto& e : entries) {
        if (std::find(given.begin(), given.end(), e.name) != given.end()) continue;
        values_.emplace(e.name, e.value);
        origins_[e.name] = e.origin;
    }
}

UsageError Options::Bad(const std::string& name, const std::string& what) const {
    const auto origin = origins_.find(name);
    if (origin == origins_.end()) return UsageError("--" + name + " " + what);
    return UsageError(origin->second + ": " + name + " " + what);
}

std::optional<std::string> Options::Get(const std::string& name) const {
    auto range = values_.equal_range(name);
    if (range.first == range.second) return std::nullopt;
    return std::prev(range.second)->second;  // the last one given wins
}

std::string Options::Get(const std::string& name, const std::string& fallback) const {
    return Get(name).value_or(fallback);
}

std::vector<std::string> Options::All(const std::string& name) const {
    std::vector<std::string> out;
    auto range = values_.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    return out;
}

int Options::Int(const std::string& name, int fallback, int min, int max) const {
    auto v = Get(name);
    if (!v) return fallback;
    try {
        std::size_t used = 0;
        const long n = std::stol(*v, &used);
        if (used == v->size() && n >= min && n <= max) return static_cast<int>(n);
    } catch (...) {
    }
    throw Bad(name, "needs a whole number from " + std::to_string(min) + " to " + std::to_string(max));
}

}  // namespace tolvane::server
