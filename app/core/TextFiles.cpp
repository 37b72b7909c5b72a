/*
 * Splits once, then moves the surviving lines out in order; "a\n\nb" gives two entries.
 */
#include "app/core/TextFiles.h"

#include "platform/text.h"

namespace tolvane {

std::vector<std::string> NonEmptyLines(std::string_view body) {
    std::vector<std::string> out;
    for (auto& line : Split(body, '\n'))
        if (!line.empty()) out.push_back(std::move(line));
    return out;
}

}  // namespace tolvane
