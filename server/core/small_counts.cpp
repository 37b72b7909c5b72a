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

std::int64_t SmallCounts::Group(CityFigures& cities) const {
    std::int64_t hidden = 0;
    std::erase_if(cities, [&](const auto& city) {
        if (!Hidden(city.second)) return false;
        hidden += city.second;
        return true;
    });
    std::sort(cities.begin(), cities.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return hidden;
}

}  // namespace tolvane::server
