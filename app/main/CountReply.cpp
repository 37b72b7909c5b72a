/*
 * Cuts a count reply into two strings without converting them: "12|3" gives "12" and "3".
 */
#include "app/main/CountReply.h"

#include "platform/text.h"

namespace tolvane {

std::optional<Counts> ParseCountReply(std::string_view body) {
    auto fields = Split(body, '|');
    if (fields.size() < 2) return std::nullopt;
    return Counts{fields[0], fields[1]};
}

}  // namespace tolvane
