/*
 * Checks NextThread, which picks a thread for a new connection from the open counts and the fill,
 * first with single picks on counts written by hand, then with whole deals in which each pick
 * raises the count that the next one sees.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "http/dealing.h"

namespace tolvane::server {
namespace {

std::size_t Next(const std::vector<int>& open, int fill) {
    return NextThread(open.size(), fill, [&](std::size_t i) { return open[i]; });
}

TEST(DealingTest, TheFirstThreadBelowTheFillTakesItElseTheOneHoldingFewest) {
    struct Case {
        std::vector<int> open;
        int fill;
        std::size_t expected;
    };
    // {12, 9, 9} at fill 8 expects 1: no thread is below the fill, and of the two that tie at 9
    // the lower index wins.
    const Case cases[] = {
        {{0, 0, 0}, 8, 0}, {{7, 0, 0}, 8, 0},    {{8, 3, 0}, 8, 1},  {{8, 8, 7}, 8, 2},
        {{8, 8, 8}, 8, 0}, {{9, 8, 10}, 8, 1},   {{12, 9, 9}, 8, 1}, {{5}, 8, 0},
        {{40}, 8, 0},      {{1, 1, 0, 1}, 1, 2}, {{2, 1, 1}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.open) + " fill " + std::to_string(c.fill));
        EXPECT_EQ(Next(c.open, c.fill), c.expected);
    }
}

// Connections dealt one after another, as the acceptor does, with none closing.
std::vector<int> Deal(int connections, std::size_t threads, int fill) {
    std::vector<int> open(threads, 0);
    for (int i = 0; i < connections; ++i) ++open[Next(open, fill)];
    return open;
}

TEST(DealingTest, FewConnectionsFillAFewThreadsAndManySpreadEvenly) {
    EXPECT_EQ(Deal(64, 15, 8), (std::vector<int>{8, 8, 8, 8, 8, 8, 8, 8, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Deal(20, 15, 8), (std::vector<int>{8, 8, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // 512 = 15 * 34 + 2, so two threads hold 35. Once each thread has reached the fill, its value
    // no longer shapes the spread.
    for (const auto& open : {Deal(512, 15, 8), Deal(512, 15, 1)}) {
        const auto [least, most] = std::minmax_element(open.begin(), open.end());
        EXPECT_EQ(*least, 34);
        EXPECT_EQ(*most, 35);
    }
}

}  // namespace
}  // namespace tolvane::server
