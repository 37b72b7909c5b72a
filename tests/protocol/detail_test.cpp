// The readers of the day view's count reply and of the calendar's per-city breakdown.

#include "protocol/detail.h"

#include <gtest/gtest.h>

#include "protocol/counts.h"

namespace tolvane {
namespace {

TEST(DetailReply, ListsEachCityWithItsCount) {
    struct Case {
        const char* body;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"Paris:120|Lyon:7", {"Paris: 120", "Lyon: 7"}},
        {"Paris:120|Lyon:<5", {"Paris: 120", "Lyon: <5"}},  // a small figure, kept vague
        {"Le Mans:12|L'Haÿ-les-Roses:<5|", {"Le Mans: 12", "L'Haÿ-les-Roses: <5"}},  // names as spelled
        {"|||", {}},
        {"", {}},
        {"SIMULATION:5|Paris SIMULATION:9", {"SIMULATION", "Paris SIMULATION"}},
        {"simulation:5", {"simulation: 5"}},                  // case-sensitive
        {"Sans compte|Lyon:", {"Sans compte", "Lyon: "}},     // no ":" gives the name alone
        {"Nice:3:4|Metz:2\r\n", {"Nice: 3", "Metz: 2\r\n"}},  // nothing after the count, nothing trimmed
        {":4", {": 4"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        for (const auto& entry : protocol::ReadDetail(c.body)) lines.push_back(protocol::DetailLine(entry));
        EXPECT_EQ(lines, c.lines) << c.body;
    }
}

// Only the unnamed piece exactly as the server writes it, with its count, is taken for it; a city that
// merely looks like it stays a city.
TEST(DetailReply, RecognisesTheUnnamedPiece) {
    using Kind = protocol::DetailEntry::Kind;
    struct Case {
        const char* piece;
        Kind kind;
        std::int64_t below;
    };
    const Case cases[] = {
        {"Other cities (each below 5):3", Kind::OtherCities, 5},
        {"Other cities (each below 1000000):1", Kind::OtherCities, 1000000},
        {"Other places:12", Kind::OtherPlaces, 0},
        {"Other places", Kind::City, 0},                            // no count: not the server's piece
        {"Other cities (each below 5)", Kind::City, 0},             // no count either
        {"Other cities (each below ):3", Kind::City, 0},            // no threshold
        {"Other cities (each below 05):3", Kind::City, 0},          // not as the server writes a number
        {"Other cities (each below 5x):3", Kind::City, 0},          // not a number
        {"Other cities (each below -5):3", Kind::City, 0},          // not a threshold
        {"Other cities (each below 5) :3", Kind::City, 0},          // something after it
        {"other places:3", Kind::City, 0},                          // case-sensitive
        {"Other places SIMULATION:3", Kind::Simulation, 0},         // the marker wins
        {"Other cities (each below 9999999999):3", Kind::City, 0},  // beyond any threshold
    };
    for (const auto& c : cases) {
        const auto entries = protocol::ReadDetail(c.piece);
        ASSERT_EQ(entries.size(), 1u) << c.piece;
        EXPECT_EQ(entries[0].kind, c.kind) << c.piece;
        EXPECT_EQ(entries[0].below, c.below) << c.piece;
    }
    // The line shown names the piece in the words given and keeps the server's count.
    const auto entry = protocol::ReadDetail("Other cities (each below 5):3")[0];
    EXPECT_EQ(protocol::DetailLine(entry, "Autres villes (chacune sous 5)"),
              "Autres villes (chacune sous 5): 3");
}

TEST(DayCountReply, ShowsFieldZeroAndCountsOnlyANumber) {
    struct Case {
        const char* body;
        const char* shown;
        std::int32_t count;
    };
    const std::vector<Case> cases = {
        {"12|3", "12", 12},  {"0|0", "0", 0}, {"-3|1", "-3", -3},  {"douze|3", "douze", 0},
        {"", "", 0},         {"7", "7", 7},   {" 8\n", " 8\n", 8}, {"99999999999|1", "99999999999", 0},
        {"1e3|2", "1e3", 0}, {"|5", "", 0},   {"12|<5", "12", 12},
    };
    for (const auto& c : cases) {
        const protocol::DayCount got = protocol::ParseDayCount(c.body);
        EXPECT_EQ(got.shown, c.shown) << c.body;
        EXPECT_EQ(got.count, c.count) << c.body;
    }
}

}  // namespace
}  // namespace tolvane
