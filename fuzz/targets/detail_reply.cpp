// The per-city breakdown of one day ("manif_number_detail.php"). One shown line per non-empty piece at
// most, none of them empty or holding the piece separator, and names back with apostrophes for blanks.
#include <string>

#include "app/calendar/DetailReply.h"
#include "fuzz_check.h"

using namespace tolvane;
using tolvane::fuzz::Count;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::AsText(data, size);
    const auto lines = ParseDetailReply(body);
    FUZZ_CHECK(lines.size() <= Count(body, '|') + 1);
    for (const auto& line : lines) {
        FUZZ_CHECK(!line.empty() && line.find('|') == std::string::npos);
        // The name runs to the first ": " the reader put there, or to the end of a line shown alone.
        const auto name = line.substr(0, line.find(':'));
        FUZZ_CHECK(name.find(' ') == std::string::npos);
    }
    return 0;
}
