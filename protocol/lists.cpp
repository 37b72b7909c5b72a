#include "protocol/lists.h"

#include "platform/text.h"

namespace tolvane::protocol {

std::string WriteLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        if (!out.empty()) out += '\n';
        out += l;
    }
    return out;
}

std::vector<std::string> NonEmptyLines(std::string_view body) {
    std::vector<std::string> out;
    for (auto& line : Split(body, '\n'))
        if (!line.empty()) out.push_back(std::move(line));
    return out;
}

}  // namespace tolvane::protocol
