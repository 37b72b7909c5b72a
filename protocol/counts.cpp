#include "protocol/counts.h"

#include "platform/text.h"

namespace tolvane::protocol {

std::string WriteCount(std::string_view country, std::string_view city) {
    return std::string(country) + "|" + std::string(city);
}

std::optional<Counts> ParseCountReply(std::string_view body) {
    auto fields = Split(body, '|');
    if (fields.size() < 2) return std::nullopt;
    return Counts{fields[0], fields[1]};
}

DayCount ParseDayCount(std::string_view body) {
    std::string field = Split(body, '|')[0];
    const std::int32_t count = ParseInt32(field).value_or(0);
    return {std::move(field), count};
}

}  // namespace tolvane::protocol
