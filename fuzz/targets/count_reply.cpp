// The count reply of "manif_number.php", read by the main window and by the day view. Both fields come
// from the reply as they stand, in order, and the day view's figure is 0 unless its field is a number.
#include <string>

#include "fuzz_check.h"
#include "platform/text.h"
#include "protocol/counts.h"

using namespace tolvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::AsText(data, size);
    const auto counts = protocol::ParseCountReply(body);
    FUZZ_CHECK(counts.has_value() == (body.find('|') != std::string_view::npos));
    if (counts) {
        FUZZ_CHECK(counts->country.find('|') == std::string::npos &&
                   counts->city.find('|') == std::string::npos);
        FUZZ_CHECK(body.starts_with(counts->country + "|" + counts->city));
    }

    const protocol::DayCount day = protocol::ParseDayCount(body);
    FUZZ_CHECK(day.shown == body.substr(0, body.find('|')));
    FUZZ_CHECK(day.count == 0 || ParseInt32(day.shown) == day.count);
    return 0;
}
