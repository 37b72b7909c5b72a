/*
 * Reads the threshold and applies it to how city figures are written and ordered.
 */
#include "core/small_counts.h"

#include <algorithm>

namespace tolvane::server {

std::optional<SmallCounts> SmallCounts::Parse(std::string_view text) {
    // Seven digits suffice for 1000000 and keep n far from overflow.
    if (text.empty() || text.size() > 7) return std::nullopt;
    std::int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > 1000000) return std::nullopt;
    return SmallCounts(n);
}

std::string SmallCounts::Text(std::int64_t n) const {
    return Hidden(n) ? "<" + std::to_string(threshold_) : std::to_string(n);
}

void SmallCounts::Sort(CityFigures& cities) const {
    std::sort(cities.begin(), cities.end(), [this](const auto& a, const auto& b) {
        // Hidden figures all compare as -1: at threshold 5, 3 and 4 tie and fall to name order.
        const std::int64_t x = Hidden(a.second) ? -1 : a.second, y = Hidden(b.second) ? -1 : b.second;
        return x != y ? x > y : a.first < b.first;
    });
}

}  // namespace tolvane::server
