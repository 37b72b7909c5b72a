// The start-up handshake reply, as any server (or anything posing as one) may send it. Besides running
// clean, the reader must keep to the pieces it was sent, and the geolocation piece must either build a
// lookup address holding both coordinates or say that it cannot.
#include <string>

#include "fuzz_check.h"
#include "protocol/geo.h"
#include "protocol/handshake.h"

using namespace tolvane;
using tolvane::fuzz::Count;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::AsText(data, size);
    const protocol::HandshakeReply r = protocol::ParseHandshakeReply(body);
    const std::size_t pieces = Count(body, '[') + 1;

    FUZZ_CHECK(r.GeoLoc && *r.GeoLoc == body.substr(0, body.find('[')));
    FUZZ_CHECK(r.Notice.size() <= 3 && (pieces > 1 || r.Notice.empty()));
    for (const auto& text : r.Notice) FUZZ_CHECK(text.find_first_of("|[") == std::string::npos);
    FUZZ_CHECK(r.AppUpdate.has_value() == (pieces > 2));
    FUZZ_CHECK(r.VideoTypeDisplay.has_value() == (pieces > 3));
    FUZZ_CHECK(r.LastVideoMinuteBetween.has_value() == (pieces > 5));
    FUZZ_CHECK(!r.VideoTestModeOff || body.find("false") != std::string_view::npos);

    // The geolocation piece is the template of every later lookup address.
    const auto address = protocol::LookupAddress(*r.GeoLoc, 48.856613f, -2.3522f);
    FUZZ_CHECK(address.has_value() == (Count(*r.GeoLoc, '|') >= 2));
    if (address) {
        const auto lat = address->find("48.85661");
        FUZZ_CHECK(lat != std::string::npos && address->find("-2.3522", lat) != std::string::npos);
    }
    return 0;
}
