#include "platform/fake/fake_clock.h"

#include <cmath>

namespace tolvane {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (Howard Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years start in March here, which puts the leap day last: 1 March 2000 gives era 5 and day 0
    // of it, so 5 * 146097 - 719468 = 11017.
    y -= m <= 2;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing. On the last day of an era, 146096 - 100
    // + 4 - 1 = 145999 gives year 399; without the final term it would be 400.
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // Rounds down where C++ truncates toward zero: second -1 falls on day -1 with 86399 left,
    // 23:59:59 on 31/12/1969.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

FakeClock::FakeClock(DateTime start) : unixMicros_(0) { SetNow(start); }

DateTime FakeClock::ToLocal(std::int64_t s) {
    // With 30/12/2011 skipped, 30/12 00:00 UTC reads as 31/12 00:00, and FromLocal takes that day
    // off again.
    if (skippedDay &&
        s >= UtcSeconds(DateTime{skippedDay->year, skippedDay->month, skippedDay->day, 0, 0, 0}))
        s += 86400;
    std::int64_t days = FloorDiv(s, 86400);
    std::int64_t rest = s - days * 86400;
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::int64_t FakeClock::FromLocal(const DateTime& l) {
    std::int64_t s = UtcSeconds(l);
    // The skipped day itself does not exist; its times read as those of the day after, as mktime does.
    if (skippedDay &&
        s >= UtcSeconds(DateTime{skippedDay->year, skippedDay->month, skippedDay->day + 1, 0, 0, 0}))
        s -= 86400;
    return s;
}

std::int64_t FakeClock::UtcSeconds(const DateTime& l) {
    // Carry months into years first, then let days, hours, minutes and seconds overflow arithmetically.
    std::int64_t months = static_cast<std::int64_t>(l.year) * 12 + (l.month - 1);
    // Month 0 of 2022 makes 24263 months, hence year 2021, month 12.
    std::int64_t year = FloorDiv(months, 12);
    unsigned month = static_cast<unsigned>(months - year * 12 + 1);
    std::int64_t days = DaysFromCivil(year, month, 1) + (l.day - 1);
    return days * 86400 + static_cast<std::int64_t>(l.hour) * 3600 +
           static_cast<std::int64_t>(l.minute) * 60 + l.second;
}

std::string FakeClock::MonthName(int month) {
    static const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 && !noMonthNames ? names[month - 1] : "";
}

void FakeClock::Advance(double seconds) {
    // Rounded once per call, so both counters move by the same whole microseconds.
    std::int64_t us = std::llround(seconds * 1e6);
    unixMicros_ += us;
    sceneMicros_ += us;
}

void FakeClock::SetNow(const DateTime& local) { unixMicros_ = FromLocal(local) * 1000000; }

}  // namespace tolvane
