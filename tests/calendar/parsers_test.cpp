// The readers of the day view's count reply and of the calendar's per-city breakdown.

#include <gtest/gtest.h>

#include "app/calendar/DayCountReply.h"
#include "app/calendar/DetailReply.h"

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
    for (const auto& c : cases) EXPECT_EQ(ParseDetailReply(c.body), c.lines) << c.body;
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
        const DayCount got = ParseDayCount(c.body);
        EXPECT_EQ(got.shown, c.shown) << c.body;
        EXPECT_EQ(got.count, c.count) << c.body;
    }
}

}  // namespace
}  // namespace tolvane
