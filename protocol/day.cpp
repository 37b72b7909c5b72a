#include "protocol/day.h"

namespace tolvane::protocol {

std::string WriteDay(int year, int month, int day) { return FormatDay(DateTime{year, month, day, 0, 0, 0}); }

std::optional<DateTime> ReadDay(std::string_view t) {
    if (t.size() != 10 || t[2] != '/' || t[5] != '/') return std::nullopt;
    for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
    return ParseDay(t);
}

}  // namespace tolvane::protocol
