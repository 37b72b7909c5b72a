#pragma once
// The text of the two city list windows and their search. Pure functions; upper-casing follows the
// locale of the Text service handed in.

#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace tolvane {

// Every entry followed by "\n", in list order ("" for an empty list).
std::string ListText(const std::vector<std::string>& entries);
// The search text as typed, less one trailing blank: a user who typed a word and a space still finds it.
std::string SearchTerm(std::string_view typed);
// The entries whose upper-cased form holds the upper-cased term anywhere, in list order, with their own
// letter case.
std::vector<std::string> MatchingEntries(Text& text, const std::vector<std::string>& entries,
                                         std::string_view term);

}  // namespace tolvane
