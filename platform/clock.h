#pragma once
// Local date and time, and the monotonic time that drives waits.
//
// Every "now" of the app comes from here, so tests and the headless shell can run on a virtual clock.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// A civil date and time in local time. Fields may be out of range before Normalize (day 0, month 13, …).
struct DateTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
    bool operator==(const DateTime&) const = default;
};

class Clock {
  public:
    virtual ~Clock() = default;

    // Seconds since the Unix epoch, now.
    virtual std::int64_t NowUnix() = 0;
    // Local civil time of an instant.
    virtual DateTime ToLocal(std::int64_t unixSeconds) = 0;
    // Instant of a local civil time; out-of-range fields are carried over (day 0 is the last day of the
    // previous month), and a time that does not exist or exists twice around a daylight-saving change is
    // resolved by the local rules.
    virtual std::int64_t FromLocal(const DateTime& local) = 0;
    // Monotonic seconds since an arbitrary origin: waits are measured on it, never on the wall clock.
    virtual double SceneTime() = 0;
    // Full name of month 1..12 in the current locale ("MMMM": "September" in English, "septembre" in
    // French). An empty string for a month outside 1..12, and where the platform has no names of the
    // locale's language (the app then takes them from its translation table).
    virtual std::string MonthName(int month) = 0;

    DateTime Now() { return ToLocal(NowUnix()); }
    // The same local time with fields carried over into range.
    DateTime Normalize(const DateTime& local) { return ToLocal(FromLocal(local)); }
    DateTime AddDays(const DateTime& local, int days) {
        DateTime d = local;
        d.day += days;
        return Normalize(d);
    }
};

// The app's two date texts, each written by one function and read back by its twin: the day "dd/MM/yyyy"
// and the time stamp "yyyy/MM/dd/H/m/s" (LastUpdate, LastVideo).
//
// Contract of both readers: the text is cut at "/" and its parts are read as decimal integers, a part that
// does not read as one counting as 0 (ParseInt32 rules: blanks and a line end around the digits and a
// leading sign are accepted). Parts after the last one needed are ignored. The result is a local date and
// time only when the numbers form a real one (IsRealDateTime); a damaged text (too few parts, month 0,
// 31/02, hour 24) gives nullopt and the caller decides what that means.

// "dd/MM/yyyy": two-digit day and month, four-digit year, always "/" as separator.
std::string FormatDay(const DateTime& d);
// "dd/MM/yyyy" at midnight: the first three parts; fewer than three parts gives nullopt.
std::optional<DateTime> ParseDay(std::string_view day);
// "MM/yyyy": the month of a day, as its day text ends (the calendar's month, "09/2021").
std::string FormatMonth(const DateTime& d);
// "yyyy/MM/dd/H/m/s": hour, minute and second without leading zeros.
std::string FormatStamp(const DateTime& d);
// "yyyy/MM/dd/H/m/s": the first six parts; fewer than six parts gives nullopt.
std::optional<DateTime> ParseTimeStamp(std::string_view stamp);
// Whether the fields name a real local date and time: year 1..9999, month 1..12, a day of that month,
// hour 0..23, minute and second 0..59.
bool IsRealDateTime(const DateTime& d);
// Whole minutes from `then` (local time) to the clock's now, truncated toward zero: 1 min 59 s gives 1,
// 30 s in the future gives 0, 61 s in the future gives -1 (the clock was set back).
std::int64_t WholeMinutesSince(Clock& clock, const DateTime& then);
// English weekday name ("Monday" … "Sunday") of a civil date (proleptic Gregorian calendar).
std::string EnglishWeekday(const DateTime& d);
// Number of days in a month of a year (Gregorian rules).
int DaysInMonth(int year, int month);

}  // namespace tolvane
