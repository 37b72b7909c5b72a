/*
 * Joins list entries into display text and filters them by a search term, ignoring letter case.
 */
#include "app/calendar/CitySearch.h"

namespace tolvane {

std::string ListText(const std::vector<std::string>& entries) {
    std::string out;
    for (const std::string& entry : entries) out += entry + "\n";
    return out;
}

std::string SearchTerm(std::string_view typed) {
    // Removes one blank at most: "Lyon " becomes "Lyon", while a second trailing blank stays part
    // of the term.
    if (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
    return std::string(typed);
}

std::vector<std::string> MatchingEntries(Text& text, const std::vector<std::string>& entries,
                                         std::string_view term) {
    // Upper-cased once, outside the loop; an empty term would match every entry.
    const std::string wanted = text.ToUpper(term);
    std::vector<std::string> kept;
    for (const std::string& entry : entries)
        if (text.ToUpper(entry).find(wanted) != std::string::npos) kept.push_back(entry);
    return kept;
}

}  // namespace tolvane
