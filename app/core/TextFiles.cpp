#include "app/core/TextFiles.h"

#include "platform/text.h"

namespace tolvane {

std::vector<std::string> NonEmptyLines(std::string_view body) {
    std::vector<std::string> out;
    for (auto& line : Split(body, '\n'))
        if (!line.empty()) out.push_back(std::move(line));
    return out;
}

std::optional<StateFields> ParseStateFile(std::string_view content) {
    if (content.empty()) return std::nullopt;
    auto f = Split(content, '|');
    if (f.size() < 5) return std::nullopt;
    StateFields s{f[0], f[1], f[2], f[3], f[4], std::nullopt};
    if (f.size() >= 6) s.LastVideo = f[5];
    return s;
}

std::string StateFileText(const StateFields& s) {
    return s.MacIdUser + "|" + s.Country + "|" + s.City + "|" + s.LaDate + "|" + s.LastUpdate + "|" +
           s.LastVideo.value_or("");
}

}  // namespace tolvane
