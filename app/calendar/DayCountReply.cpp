/*
 * Reads the first field of a count reply: "1200|35" gives the text "1200" and the number 1200.
 */
#include "app/calendar/DayCountReply.h"

#include "platform/text.h"

namespace tolvane {

DayCount ParseDayCount(std::string_view body) {
    std::string field = Split(body, '|')[0];
    // Parsed before field is moved into the result.
    const std::int32_t count = ParseInt32(field).value_or(0);
    return {std::move(field), count};
}

}  // namespace tolvane
