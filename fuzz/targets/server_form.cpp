// The server's decoders of URL-encoded forms (POST bodies) and queries, and of the dates they carry.
// What decodes is UTF-8; a decoded form encoded again decodes to the same fields in the same order; a
// date the strict reader takes writes back to the very text it came from.
#include <string>

#include "common/day.h"
#include "fuzz_check.h"
#include "http/form.h"
#include "server_encode.h"

using namespace tolvane;
using namespace tolvane::server;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view encoded = fuzz::AsText(data, size);

    for (const bool plusIsBlank : {true, false}) {
        const auto decoded = PercentDecode(encoded, plusIsBlank);
        if (!decoded) continue;
        FUZZ_CHECK(fuzz::IsUtf8(*decoded) && decoded->size() <= encoded.size());
        FUZZ_CHECK(PercentDecode(fuzz::PercentEncode(*decoded), plusIsBlank) == decoded);
    }

    const auto form = Form::Parse(encoded);
    if (!form) return 0;
    for (const auto& [name, value] : form->fields()) {
        FUZZ_CHECK(fuzz::IsUtf8(name) && fuzz::IsUtf8(value));
        FUZZ_CHECK(form->Get(name).has_value());
        if (const auto day = Day::FromApp(value)) {
            FUZZ_CHECK(day->ToApp() == value);
            FUZZ_CHECK(Day::FromIso(day->ToIso()) == day && Day::FromSerial(day->Serial()) == *day);
        }
    }
    const auto again = Form::Parse(fuzz::FormEncode(form->fields()));
    FUZZ_CHECK(again && again->fields() == form->fields());
    return 0;
}
