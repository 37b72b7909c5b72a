#include "app/main/TimeStamp.h"

#include <vector>

#include "platform/text.h"

namespace tolvane {
namespace {

// The first `count` parts as numbers (0 for a part that does not read), or nothing if there are fewer.
std::optional<std::vector<int>> NumberParts(std::string_view text, std::size_t count) {
    auto parts = Split(text, '/');
    if (parts.size() < count) return std::nullopt;
    std::vector<int> numbers;
    for (std::size_t i = 0; i < count; ++i) numbers.push_back(ParseInt32(parts[i]).value_or(0));
    return numbers;
}

std::optional<DateTime> IfReal(const DateTime& d) {
    if (!IsRealDateTime(d)) return std::nullopt;
    return d;
}

}  // namespace

bool IsRealDateTime(const DateTime& d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= DaysInMonth(d.year, d.month) && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 &&
           d.minute <= 59 && d.second >= 0 && d.second <= 59;
}

std::optional<DateTime> ParseTimeStamp(std::string_view stamp) {
    auto n = NumberParts(stamp, 6);
    if (!n) return std::nullopt;
    return IfReal(DateTime{(*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4], (*n)[5]});
}

std::optional<DateTime> ParseDay(std::string_view day) {
    auto n = NumberParts(day, 3);
    if (!n) return std::nullopt;
    return IfReal(DateTime{(*n)[2], (*n)[1], (*n)[0], 0, 0, 0});
}

std::int64_t WholeMinutesSince(Clock& clock, const DateTime& then) {
    // Integer division truncates toward zero, in both directions.
    return (clock.NowUnix() - clock.FromLocal(then)) / 60;
}

}  // namespace tolvane
