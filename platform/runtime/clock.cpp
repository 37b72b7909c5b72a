// The date formats of clock.h.

#include <cstdio>

#include "platform/clock.h"

namespace tolvane {

std::string FormatDay(const DateTime& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year);
    return buf;
}

std::string FormatStamp(const DateTime& d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d/%d/%d/%d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return buf;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

std::string EnglishWeekday(const DateTime& d) {
    static const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // Days from civil (Howard Hinnant's algorithm); 1970-01-01 was a Thursday.
    long long y = d.year - (d.month <= 2);
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long mp = (d.month + 9) % 12;
    long long doy = (153 * mp + 2) / 5 + d.day - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long long days = era * 146097 + doe - 719468;
    long long wd = (days % 7 + 7 + 4) % 7;
    return names[wd];
}

}  // namespace tolvane
