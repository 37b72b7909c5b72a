// The reverse-geolocation reply: a third-party service, reached over the network, so anything at all.
// A name read from it must be free of what the reader strips (line ends, quotes, commas), a city name
// must already be in its trimmed form, and well-formed UTF-8 must stay well formed (the reader drops the
// blank after the colon as a whole character, never half of one).
#include <string>

#include "fuzz_check.h"
#include "protocol/geo.h"

using namespace tolvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::AsText(data, size);
    const protocol::GeoPlace place = protocol::ParseGeoReply(body);
    const bool utf8 = fuzz::IsUtf8(body);
    for (const auto* name : {&place.country, &place.city}) {
        if (!*name) continue;
        FUZZ_CHECK((*name)->find_first_of("\r\n\",") == std::string::npos);
        FUZZ_CHECK(!utf8 || fuzz::IsUtf8(**name));
    }
    if (place.city) FUZZ_CHECK(protocol::TrimCityName(*place.city) == *place.city);

    const std::string trimmed = protocol::TrimCityName(body);
    FUZZ_CHECK(trimmed.size() <= body.size() && trimmed.find('(') == std::string::npos);
    return 0;
}
