#include "common/day.h"

#include <cstdio>
#include <ctime>

#include "protocol/day.h"

namespace tolvane::server {

std::optional<Day> Day::FromApp(std::string_view t) {
    const auto d = protocol::ReadDay(t);
    if (!d) return std::nullopt;
    return Day{d->year, d->month, d->day};
}

std::optional<Day> Day::FromIso(std::string_view t) {
    // The same digits in the app's order, so that both texts take exactly the same days.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    std::string app(t.substr(8, 2));
    app.append("/").append(t.substr(5, 2)).append("/").append(t.substr(0, 4));
    return FromApp(app);
}

Day Day::LocalToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Day{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

ServerClock ServerClock::System() {
    return ServerClock{[] { return Day::LocalToday(); },
                       [] { return static_cast<std::int64_t>(std::time(nullptr)); }};
}

std::string Day::ToApp() const { return protocol::WriteDay(year, month, day); }

std::string Day::ToIso() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

// Howard Hinnant's days-from-civil and its inverse.
std::int64_t Day::Serial() const {
    const int y = month <= 2 ? year - 1 : year;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned mp = static_cast<unsigned>(month > 2 ? month - 3 : month + 9);
    const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(day) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

Day Day::FromSerial(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0));
    return Day{y, m, d};
}

}  // namespace tolvane::server
