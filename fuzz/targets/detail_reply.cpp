// The per-city breakdown of one day ("manif_number_detail.php"). One shown line per non-empty piece, in
// order, none of them empty or holding the piece separator, and each name shown exactly as the server
// spelled it (blanks and apostrophes kept: "Grand Bassam", "L'Haÿ-les-Roses").
#include <algorithm>
#include <string>

#include "fuzz_check.h"
#include "protocol/detail.h"

using namespace tolvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::AsText(data, size);
    const auto lines = protocol::ParseDetailReply(body);
    std::size_t next = 0;
    for (std::size_t start = 0; start <= body.size();) {
        const std::size_t bar = std::min(body.find('|', start), body.size());
        const std::string_view piece = body.substr(start, bar - start);
        start = bar + 1;
        if (piece.empty()) continue;
        FUZZ_CHECK(next < lines.size());
        const std::string& line = lines[next++];
        FUZZ_CHECK(!line.empty() && line.find('|') == std::string::npos);
        // The name runs to the piece's first ":"; the line starts with it unchanged.
        const std::string_view name = piece.substr(0, piece.find(':'));
        FUZZ_CHECK(line.starts_with(name));
    }
    FUZZ_CHECK(next == lines.size());
    return 0;
}
