// A downloaded language file. Every entry it yields must be usable as a table entry: a key without white
// space, "|" or line feed, a text without "|" or line feed, neither empty, no more entries than lines; and
// stripping white space must neither invent bytes nor break UTF-8 that was well formed. (In malformed
// UTF-8 a stray lead byte may meet a continuation byte once the blank between them is gone, so a second
// pass can find a new white-space character there: idempotence holds for well-formed text only.)
#include "protocol/language_file.h"

#include <string>

#include "fuzz_check.h"

using namespace tolvane;
using tolvane::fuzz::Count;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::AsText(data, size);
    const bool utf8 = fuzz::IsUtf8(body);
    const auto entries = protocol::ParseLanguageFile(body);
    FUZZ_CHECK(entries.size() <= Count(body, '\n') + 1);
    for (const auto& [key, text] : entries) {
        FUZZ_CHECK(!key.empty() && !text.empty());
        FUZZ_CHECK(key.find_first_of("|\n") == std::string::npos &&
                   text.find_first_of("|\n") == std::string::npos);
        FUZZ_CHECK(!utf8 || protocol::RemoveWhiteSpace(key) == key);
    }

    const std::string stripped = protocol::RemoveWhiteSpace(body);
    FUZZ_CHECK(stripped.size() <= body.size());
    FUZZ_CHECK(!utf8 || (fuzz::IsUtf8(stripped) && protocol::RemoveWhiteSpace(stripped) == stripped));
    return 0;
}
