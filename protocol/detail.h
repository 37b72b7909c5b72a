#pragma once
// The per-city breakdown of one day, as "manif_number_detail.php" answers it: pieces "name:count" joined
// by "|", led by a "SIMULATION" piece on a simulated day and closed by one unnamed piece for the cities
// too small to be named.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvane::protocol {

inline constexpr char kSimulation[] = "SIMULATION";

// The participants counted under no city name: those of the cities below the small-count threshold, and
// once `elsewhere`, those of names that are no known place too.
struct Unnamed {
    std::int64_t count = 0;  // 0: no such piece
    std::int64_t below = 0;  // the small-count threshold
    bool elsewhere = false;
};

// The unnamed piece goes out in English ("Other cities (each below 5)", or "Other places" once it holds
// more than small cities): older apps and the open data show it as it comes. No city name holds ":".
std::string WriteDetail(bool simulated, const std::vector<std::pair<std::string, std::int64_t>>& cities,
                        const Unnamed& unnamed);

struct DetailEntry {
    enum class Kind {
        City,         // a named city, or a piece without ":" (it has no count to show)
        Simulation,   // a name holding "SIMULATION": the figures of a simulated day
        OtherCities,  // the unnamed piece of small cities; `below` holds its threshold
        OtherPlaces,  // the unnamed piece that holds names that are no known place
    };
    Kind kind = Kind::City;
    std::string name;                  // as the server spelled it, blanks and apostrophes kept
    std::optional<std::string> count;  // the text after the first ":", up to a second one
    std::int64_t below = 0;
};

// The entries in reply order; empty pieces (a trailing "|") are skipped. Only a piece with a count is
// taken for the unnamed one.
std::vector<DetailEntry> ReadDetail(std::string_view body);

// The line the detail list shows for an entry: "name: count", or the name alone for the simulation marker
// and for a piece without count. `name` replaces the entry's own (the unnamed piece in the user's language).
std::string DetailLine(const DetailEntry& entry, std::string_view name);
inline std::string DetailLine(const DetailEntry& entry) { return DetailLine(entry, entry.name); }

}  // namespace tolvane::protocol
