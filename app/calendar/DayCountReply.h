#pragma once
// Reader of the count reply of "manif_number.php" as the day view uses it: country count "|" city count.

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

struct DayCount {
    std::string shown;   // field 0 exactly as received
    std::int32_t count;  // field 0 read as a whole number; 0 when it is not one
};

DayCount ParseDayCount(std::string_view body);

}  // namespace tolvane
