#pragma once
// Local date and time, and the monotonic time that drives waits.
//
// Every "now" of the app comes from here, so tests and the headless shell can run on a virtual clock.
// Main thread only.

#include <cstdint>
#include <string>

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
    // French). An empty string for a month outside 1..12.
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

// "dd/MM/yyyy": two-digit day and month, four-digit year, always "/" as separator.
std::string FormatDay(const DateTime& d);
// "yyyy/MM/dd/H/m/s": hour, minute and second without leading zeros.
std::string FormatStamp(const DateTime& d);
// English weekday name ("Monday" … "Sunday") of a civil date (proleptic Gregorian calendar).
std::string EnglishWeekday(const DateTime& d);
// Number of days in a month of a year (Gregorian rules).
int DaysInMonth(int year, int month);

}  // namespace tolvane
