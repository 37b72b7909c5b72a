// The app's own date texts read back: LastUpdate and LastVideo from the state file (which anyone may
// edit) and the days of the date list (from the server). Only real dates come out, and what comes out
// writes back to a text that reads as the same moment.
#include <string>

#include "fuzz_check.h"
#include "platform/clock.h"

using namespace tolvane;

namespace {

bool Same(const DateTime& a, const DateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    if (const auto stamp = ParseTimeStamp(text)) {
        FUZZ_CHECK(IsRealDateTime(*stamp));
        const auto again = ParseTimeStamp(FormatStamp(*stamp));
        FUZZ_CHECK(again && Same(*again, *stamp));
    }
    if (const auto day = ParseDay(text)) {
        FUZZ_CHECK(IsRealDateTime(*day) && day->hour == 0 && day->minute == 0 && day->second == 0);
        const auto again = ParseDay(FormatDay(*day));
        FUZZ_CHECK(again && Same(*again, *day));
    }
    return 0;
}
