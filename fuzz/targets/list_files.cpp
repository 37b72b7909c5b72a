// The protest date and city list files ("manifs…txt", "manifsvilles…txt", also "countries.txt"). The lines
// must account for every byte but the line feeds; a date line that reads as a day must write back to a
// text that reads as the same day; the city search over the lines must return a sub-list in list order,
// all of it for an empty term, under the English and the Turkish upper-casing rules alike.
#include <string>

#include "app/calendar/CitySearch.h"
#include "fuzz_check.h"
#include "platform/clock.h"
#include "platform/linux/icu_text.h"
#include "protocol/lists.h"

using namespace tolvane;
using tolvane::fuzz::Count;

namespace {

bool SameDay(const DateTime& a, const DateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

void CheckSearch(Text& text, const std::vector<std::string>& lines, std::string_view typed) {
    const std::string term = SearchTerm(typed);
    const auto found = MatchingEntries(text, lines, term);
    std::size_t next = 0;  // found must be a sub-sequence of lines
    for (const auto& entry : found) {
        while (next < lines.size() && lines[next] != entry) ++next;
        FUZZ_CHECK(next < lines.size());
        ++next;
    }
    if (term.empty()) FUZZ_CHECK(found == lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static IcuText english("en_US"), turkish("tr_TR");
    const std::string_view body = fuzz::AsText(data, size);
    const auto lines = protocol::NonEmptyLines(body);

    std::size_t bytes = 0;
    for (const auto& line : lines) {
        FUZZ_CHECK(!line.empty() && line.find('\n') == std::string::npos);
        bytes += line.size();
        if (const auto day = ParseDay(line)) {
            const auto again = ParseDay(FormatDay(*day));
            FUZZ_CHECK(again && SameDay(*again, *day));
        }
    }
    FUZZ_CHECK(bytes == body.size() - Count(body, '\n'));

    // The first line plays the typed search term, the rest the list.
    if (!lines.empty()) {
        const std::vector<std::string> rest(lines.begin() + 1, lines.end());
        CheckSearch(size % 2 ? turkish : english, rest, lines.front());
    }
    return 0;
}
