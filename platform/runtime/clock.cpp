// The date formats of clock.h.

#include "platform/clock.h"

#include <cstdio>
#include <vector>

#include "platform/text.h"

namespace tolvane {
namespace {

// The first `count` parts as numbers (0 for a part that does not read), or nothing if there are fewer.
std::optional<std::vector<int>> NumberParts(std::string_view text, std::size_t count) {
    auto parts = Split(text, '/');
    // Only a shortage is refused. Parts beyond count are ignored, so "05/03/2024/7" still reads as
    // a day.
    if (parts.size() < count) return std::nullopt;
    std::vector<int> numbers;
    for (std::size_t i = 0; i < count; ++i) numbers.push_back(ParseInt32(parts[i]).value_or(0));
    return numbers;
}

// Filters what NumberParts lets through: a part read as 0 fails here as a year, month or day, but
// passes as an hour, minute or second.
std::optional<DateTime> IfReal(const DateTime& d) {
    if (!IsRealDateTime(d)) return std::nullopt;
    return d;
}

}  // namespace

std::string FormatDay(const DateTime& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year);
    return buf;
}

std::optional<DateTime> ParseDay(std::string_view day) {
    auto n = NumberParts(day, 3);
    if (!n) return std::nullopt;
    // The text runs day, month, year, while DateTime starts with the year, hence the reversed
    // indexes.
    return IfReal(DateTime{(*n)[2], (*n)[1], (*n)[0], 0, 0, 0});
}

std::string FormatMonth(const DateTime& d) {
    // The day text of the month's first day, without its "dd/".
    return FormatDay(DateTime{d.year, d.month, 1, 0, 0, 0}).substr(3);
}

std::string FormatStamp(const DateTime& d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d/%d/%d/%d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
    return buf;
}

std::optional<DateTime> ParseTimeStamp(std::string_view stamp) {
    auto n = NumberParts(stamp, 6);
    if (!n) return std::nullopt;
    return IfReal(DateTime{(*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4], (*n)[5]});
}

// The month is tested before the day, whose upper limit depends on it: 29 February passes in 2024
// and fails in 2023. A leap second (60) is refused.
bool IsRealDateTime(const DateTime& d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= DaysInMonth(d.year, d.month) && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 &&
           d.minute <= 59 && d.second >= 0 && d.second <= 59;
}

// Positive when `then` lies in the past. A gap of 119 seconds gives 1, and one of -119 gives -1.
std::int64_t WholeMinutesSince(Clock& clock, const DateTime& then) {
    // Integer division truncates toward zero, in both directions.
    return (clock.NowUnix() - clock.FromLocal(then)) / 60;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // 2024 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

std::string EnglishWeekday(const DateTime& d) {
    static const char* names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
    // Days from civil (Howard Hinnant's algorithm); 1970-01-01 was a Thursday.
    long long y = d.year - (d.month <= 2);
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last. The subtraction of 399 makes the division round down for negative years.
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long mp = (d.month + 9) % 12;
    long long doy = (153 * mp + 2) / 5 + d.day - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 2024-03-01: era 5, yoe 24, doy 0, doe 8766, so days is 730485 + 8766 - 719468 = 19783.
    long long days = era * 146097 + doe - 719468;
    // Adding 7 keeps the remainder from going negative before 1970, and 4 is the index of
    // Thursday. 19783 leaves 1, and 12 % 7 = 5 is Friday.
    long long wd = (days % 7 + 7 + 4) % 7;
    return names[wd];
}

}  // namespace tolvane
