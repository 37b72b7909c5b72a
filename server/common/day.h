// A calendar day, the unit of every protest date and count. The app speaks "dd/MM/yyyy"; the database
// keeps ISO "yyyy-mm-dd" so that days sort and range-scan as text.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::server {

struct Day {
    int year = 1970;
    int month = 1;
    int day = 1;

    // Strict "dd/MM/yyyy": two-digit day and month, four-digit year, a real calendar date.
    static std::optional<Day> FromApp(std::string_view text);
    // Strict "yyyy-mm-dd".
    static std::optional<Day> FromIso(std::string_view text);
    // The local calendar day of the running machine.
    static Day LocalToday();

    std::string ToApp() const;
    std::string ToIso() const;
    // Days since 1970-01-01 (negative before); lets callers add days and measure distances.
    std::int64_t Serial() const;
    static Day FromSerial(std::int64_t serial);
    Day Plus(int days) const { return FromSerial(Serial() + days); }

    auto operator<=>(const Day&) const = default;
};

// The server's time, read in one place and handed to whatever needs it, so that --today and the tests can
// fix it: the calendar day of the counting rules, and the instant stamped on new users and contact messages.
struct ServerClock {
    std::function<Day()> today;
    std::function<std::int64_t()> now;  // Unix seconds

    // The running machine's local calendar day and wall clock.
    static ServerClock System();
};

}  // namespace tolvane::server
