// Small counts kept vague: a city figure below the threshold is published as "<threshold", so that the
// one participant of a village cannot be told apart. Country figures are always published whole.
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
    // The figure as published: its digits, or "<5".
    std::string Text(std::int64_t n) const;
    // Most first; the hidden figures last and by name alone, so that their order tells nothing either.
    void Sort(CityFigures& cities) const;
    std::int64_t threshold() const { return threshold_; }

  private:
    std::int64_t threshold_;
};

}  // namespace tolvane::server
