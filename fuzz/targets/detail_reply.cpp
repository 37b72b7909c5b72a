// The per-city breakdown of one day ("manif_number_detail.php"). One shown line per non-empty piece, in
// order, none of them empty or holding the piece separator, and each name shown exactly as the server
// spelled it (blanks and apostrophes kept: "Grand Bassam", "L'Haÿ-les-Roses"); a piece taken for the
// unnamed one is exactly what the server's writer writes for it.
#include <algorithm>
#include <string>

#include "fuzz_check.h"
#include "protocol/detail.h"

using namespace tolvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::AsText(data, size);
    const auto entries = protocol::ReadDetail(body);
    std::size_t next = 0;
    for (std::size_t start = 0; start <= body.size();) {
        const std::size_t bar = std::min(body.find('|', start), body.size());
        const std::string_view piece = body.substr(start, bar - start);
        start = bar + 1;
        if (piece.empty()) continue;
        FUZZ_CHECK(next < entries.size());
        const protocol::DetailEntry& entry = entries[next++];
        const std::string line = protocol::DetailLine(entry);
        FUZZ_CHECK(!line.empty() && line.find('|') == std::string::npos);
        // The name runs to the piece's first ":"; the line starts with it unchanged.
        const std::string_view name = piece.substr(0, piece.find(':'));
        FUZZ_CHECK(line.starts_with(name));
        using Kind = protocol::DetailEntry::Kind;
        if (entry.kind == Kind::OtherCities || entry.kind == Kind::OtherPlaces) {
            const std::string written =
                protocol::WriteDetail(false, {}, {1, entry.below, entry.kind == Kind::OtherPlaces});
            FUZZ_CHECK(written == std::string(name) + ":1");
        }
    }
    FUZZ_CHECK(next == entries.size());
    return 0;
}
