#include "platform/linux/system_clock.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <cmath>
#include <ctime>
#include <memory>

#include "platform/text.h"

namespace tolvane {
namespace {

double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

SystemClock::SystemClock(std::string locale) : locale_(std::move(locale)), origin_(MonotonicSeconds()) {}

std::int64_t SystemClock::NowUnix() { return static_cast<std::int64_t>(std::time(nullptr)); }

DateTime SystemClock::ToLocal(std::int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return {};
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::int64_t SystemClock::FromLocal(const DateTime& local) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // Let the time-zone rules decide whether daylight saving applies, so that adding a day across a change
    // keeps the clock time.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

double SystemClock::SceneTime() { return MonotonicSeconds() - origin_; }

std::string SystemClock::MonthName(int month) {
    if (month < 1 || month > 12) return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale loc = locale_.empty() ? icu::Locale::getDefault() : icu::Locale(locale_.c_str());
    icu::DateFormatSymbols symbols(loc, status);
    if (U_FAILURE(status)) return {};
    int32_t count = 0;
    // The name heads a calendar on its own, so it is the stand-alone form ("сентябрь", not the "сентября"
    // of a date).
    const icu::UnicodeString* names =
        symbols.getMonths(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
    if (!names || count < month) return {};
    std::string out;
    names[month - 1].toUTF8String(out);
    return out;
}

VirtualClock::VirtualClock(std::int64_t startUnix, std::string locale)
    : SystemClock(std::move(locale)), startUnix_(startUnix) {}

void VirtualClock::Advance(double seconds) {
    if (seconds > 0 && std::isfinite(seconds))
        elapsedMicros_ += static_cast<std::int64_t>(std::llround(seconds * 1e6));
}

bool ParseStamp(const std::string& text, DateTime& out) {
    // Stricter than the app's reader of the same format: a typing slip on the command line is refused,
    // not read as 0.
    std::vector<std::string> parts = Split(text, '/');
    if (parts.size() != 6) return false;
    for (const std::string& part : parts)
        if (part.empty() || part.size() > 4 || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
    std::optional<DateTime> d = ParseTimeStamp(text);
    if (!d || d->year < 1970) return false;
    out = *d;
    return true;
}

}  // namespace tolvane
