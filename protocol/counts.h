#pragma once
// The count reply of "manif_number.php": the country's count "|" the city's count.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::protocol {

// country "|" city, each as the server shows it (the city may be a marker for a hidden small figure).
std::string WriteCount(std::string_view country, std::string_view city);

struct Counts {
    std::string country;  // field 0, exactly as received
    std::string city;     // field 1, exactly as received (a line end after it stays)
};

// Fields 0 and 1 of the reply cut at "|" (fields after 1 are ignored); nullopt when the reply holds no "|",
// since no display can be built from it.
std::optional<Counts> ParseCountReply(std::string_view body);

// The same reply as the day view reads it: the country's figure only.
struct DayCount {
    std::string shown;   // field 0 exactly as received
    std::int32_t count;  // field 0 read as a whole number; 0 when it is not one
};

DayCount ParseDayCount(std::string_view body);

}  // namespace tolvane::protocol
