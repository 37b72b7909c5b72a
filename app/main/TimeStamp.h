#pragma once
// Reading the app's own date texts back: the time stamp "yyyy/MM/dd/H/m/s" (LastUpdate, LastVideo) and the
// day "dd/MM/yyyy".
//
// Contract shared by every reader (the counter's refresh pacing, the rewarded video's rate limit, the day
// view): the text is cut at "/" and its parts are read as decimal integers, a part that does not read as
// one counting as 0 (ParseInt32 rules: blanks and a line end around the digits and a leading sign are
// accepted). Parts after the last one needed are ignored. The result is a local date and time only when the
// numbers form a real one (year 1..9999, month 1..12, a day of that month, hour 0..23, minute and second
// 0..59); a damaged text (too few parts, month 0, 31/02, hour 24) gives nullopt and the caller decides what
// that means. Pure functions, no clock involved, except WholeMinutesSince.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/clock.h"

namespace tolvane {

// "yyyy/MM/dd/H/m/s": the first six parts; fewer than six parts gives nullopt.
std::optional<DateTime> ParseTimeStamp(std::string_view stamp);
// "dd/MM/yyyy" at midnight: the first three parts; fewer than three parts gives nullopt.
std::optional<DateTime> ParseDay(std::string_view day);
// Whether the fields name a real local date and time (ranges above).
bool IsRealDateTime(const DateTime& d);
// Whole minutes from `then` (local time) to the clock's now, truncated toward zero: 1 min 59 s gives 1,
// 30 s in the future gives 0, 61 s in the future gives -1 (the clock was set back).
std::int64_t WholeMinutesSince(Clock& clock, const DateTime& then);

}  // namespace tolvane
