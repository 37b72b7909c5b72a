#pragma once
// The day text of every date the app and the server exchange (the date lists, the participation, the
// count and the breakdown): "dd/MM/yyyy", always with "/" whatever the regional settings.

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace tolvane::protocol {

// Two-digit day and month, four-digit year: the app's own day text.
std::string WriteDay(int year, int month, int day);

// Strictly "dd/MM/yyyy" (two digits, two digits, four digits) naming a real calendar day, at midnight;
// nullopt for anything else. The app's lists are read more leniently (ParseDay), but every text this
// takes, they take alike.
std::optional<DateTime> ReadDay(std::string_view text);

}  // namespace tolvane::protocol
