// Small counts kept vague, so that nobody learns that two people of one village took part. A city below the
// threshold is never named with its figure: the per-day pages publish such cities together, unnamed, as
// one figure, since a named one would be the country's figure minus the others' (the country's is always
// whole, the app reads it). A single city's count reply says "<threshold" for it, as for a city without
// anyone, which is true of both and tells them apart from nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/records.h"

namespace tolvane::server {

class SmallCounts {
  public:
    static constexpr std::int64_t kDefault = 5;
    explicit SmallCounts(std::int64_t threshold = kDefault) : threshold_(threshold) {}
    // A threshold as the setting holds it: a whole number from 0 to 1000000.
    static std::optional<SmallCounts> Parse(std::string_view text);

    // 0 and 1 hide nothing: "<1" would only be a longer way to write 0.
    bool Hidden(std::int64_t n) const { return n < threshold_ && threshold_ > 1; }
    // A single city's figure as published: its digits, or "<5".
    std::string Text(std::int64_t n) const;
    // Takes the hidden cities out and returns their participants together; the rest most first, then by
    // name.
    std::int64_t Group(CityFigures& cities) const;
    std::int64_t threshold() const { return threshold_; }

  private:
    std::int64_t threshold_;
};

}  // namespace tolvane::server
