// Number and date formats, as tables: these strings travel to the server and back.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/clock.h"
#include "platform/fake/fake_clock.h"
#include "platform/text.h"

namespace tolvane {
namespace {

// Each test runs a table of inputs through one formatter or parser and compares the result
// exactly. The parsers return an empty optional for what they refuse, so a failure cannot be
// mistaken for a real 0. Stamps are written by FormatStamp and read back by ParseTimeStamp, so a
// change to one of these formats has to be made on both sides.
TEST(FormatGeneral, SevenSignificantDigitsInGeneralForm) {
    struct Case {
        float in;
        const char* out;
    } cases[] = {
        {48.856613f, "48.85661"},
        {2.352222f, "2.352222"},
        {0.00005f, "5E-05"},
        {2.50f, "2.5"},
        {10000000.0f, "1E+07"},
        {9999999.0f, "9999999"},
        {0.0001f, "0.0001"},
        {0.0f, "0"},
        {-0.5f, "-0.5"},
        {1.0f / 3, "0.3333333"},
        {-73.98565f, "-73.98565"},
        {1.5e-10f, "1.5E-10"},
        {123456789.0f, "1.234568E+08"},
        {3.4e38f, "3.4E+38"},
    };
    // Rounding is to seven digits: 123456789 becomes 1.234568E+08. Plain notation holds from
    // 0.0001 up to 9999999; beyond either end an exponent of at least two digits is used, and
    // trailing zeros are dropped.
    for (const Case& c : cases) EXPECT_EQ(FormatGeneral(c.in), c.out) << c.out;
}

// White space around the number is accepted, inside it is not. 2147483648 is one past the largest
// value and is refused rather than wrapped; digits of other scripts are refused as well.
TEST(ParseInt32, WholeSignedDecimalsInRangeOnly) {
    struct Case {
        const char* in;
        std::optional<std::int32_t> out;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-17", -17},
        {"+5", 5},
        {" 12\r\n", 12},
        {"\t7 ", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"1.5", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"١٢", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseInt32(c.in), c.out) << '"' << c.in << '"';
}

// The two ends of the range differ: 1e-60 is too small for a float and reads as 0, while 1e60 is
// too large and is refused. A decimal comma is refused too, so "0,5" does not turn into 0 or 5.
TEST(ParseFloat, PlainDecimalsWithAPointOnly) {
    struct Case {
        const char* in;
        std::optional<float> out;
    } cases[] = {
        {"2.50", 2.5f},          {"0.5", 0.5f},           {" -3 ", -3.0f},
        {"1e1", 10.0f},          {"+1.25E-2", 0.0125f},   {"48.856613", 48.856613f},
        {"1e-60", 0.0f},         {"", std::nullopt},      {"0,5", std::nullopt},
        {"abc", std::nullopt},   {"1e", std::nullopt},    {"inf", std::nullopt},
        {"nan", std::nullopt},   {"0x1p3", std::nullopt}, {"1e60", std::nullopt},
        {"1.2.3", std::nullopt}, {".", std::nullopt},     {"5 €", std::nullopt},
    };
    // The comparison is exact, so the parser must give the same float as the compiler does for the
    // literal.
    for (const Case& c : cases) EXPECT_EQ(ParseFloat(c.in), c.out) << '"' << c.in << '"';
}

// Day and month are padded to two digits and the year to four, but the time parts of a stamp are
// not: 09:05:07 ends in "/9/5/7".
TEST(DateFormats, DayMonthAndStampAlwaysWithSlashes) {
    struct Case {
        DateTime d;
        const char* day;
        const char* month;
        const char* stamp;
    } cases[] = {
        {{2021, 9, 14, 9, 5, 7}, "14/09/2021", "09/2021", "2021/09/14/9/5/7"},
        {{2021, 12, 31, 23, 59, 59}, "31/12/2021", "12/2021", "2021/12/31/23/59/59"},
        {{2022, 1, 1, 0, 0, 0}, "01/01/2022", "01/2022", "2022/01/01/0/0/0"},
        {{2024, 2, 29, 12, 30, 0}, "29/02/2024", "02/2024", "2024/02/29/12/30/0"},
        {{987, 3, 5, 1, 2, 3}, "05/03/0987", "03/0987", "0987/03/05/1/2/3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDay(c.d), c.day);
        EXPECT_EQ(FormatMonth(c.d), c.month);
        EXPECT_EQ(FormatStamp(c.d), c.stamp);
    }
}

TEST(DateFormats, WeekdaysAndMonthLengths) {
    EXPECT_EQ(EnglishWeekday({2021, 9, 14}), "Tuesday");
    EXPECT_EQ(EnglishWeekday({2000, 1, 1}), "Saturday");
    EXPECT_EQ(EnglishWeekday({2024, 2, 29}), "Thursday");
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    // 1900 divides by 100 but not by 400, so it is no leap year; 2000 divides by 400 and is one.
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2021, 9), 30);
    // A month outside the calendar has 0 days, so no day number can be valid in it.
    EXPECT_EQ(DaysInMonth(2021, 13), 0);
}

TEST(TimeStamp, ReadsStampsAndDays) {
    struct Case {
        const char* text;
        std::optional<DateTime> stamp;
    };
    // Six parts are required and further ones are ignored. An unreadable part counts as 0, which
    // is a valid second; a month of 0 is refused, and the day is checked against the length of its
    // month, so 29 February passes in 2020 and not in 2021.
    const std::vector<Case> stamps = {
        {"2021/09/14/9/5/7", DateTime{2021, 9, 14, 9, 5, 7}},
        {"2021/09/14/23/59/59/extra", DateTime{2021, 9, 14, 23, 59, 59}},
        {"2020/02/29/0/0/0", DateTime{2020, 2, 29, 0, 0, 0}},
        {"2021/09/14/9/5/x", DateTime{2021, 9, 14, 9, 5, 0}},  // a part that does not read counts as 0
        {"2021/09/14/9/5/7\r", DateTime{2021, 9, 14, 9, 5, 7}},
        {"2021/00/14/9/5/7", std::nullopt},
        {"2021/02/29/9/5/7", std::nullopt},
        {"2021/09/14/24/0/0", std::nullopt},
        {"2021/09/14/9/60/0", std::nullopt},
        {"2021/09/14/9/-1/0", std::nullopt},
        {"2021/09/14/9/5", std::nullopt},
        {"", std::nullopt},
        {"garbage", std::nullopt},
    };
    for (const auto& c : stamps) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseTimeStamp(c.text), c.stamp);
    }
    // A day without a time reads as midnight.
    EXPECT_EQ(ParseDay("07/09/2021"), (DateTime{2021, 9, 7, 0, 0, 0}));
    EXPECT_EQ(ParseDay("31/09/2021"), std::nullopt);
    EXPECT_EQ(ParseDay("/09/2021"), std::nullopt);
    EXPECT_EQ(ParseDay("07/09"), std::nullopt);
}

// The division drops the remainder: 119 s give 1, and 30 s ahead give 0 where rounding down would
// give -1. A time in the future therefore shows as negative only from a full minute on.
TEST(TimeStamp, CountsWholeMinutesTowardZero) {
    FakeClock clock({2021, 9, 14, 12, 0, 0});
    struct Case {
        DateTime then;
        std::int64_t minutes;
    };
    const std::vector<Case> cases = {
        {{2021, 9, 14, 11, 58, 1}, 1},    // 1 min 59 s
        {{2021, 9, 14, 11, 58, 0}, 2},    // exactly 2 min
        {{2021, 9, 14, 12, 0, 30}, 0},    // 30 s ahead
        {{2021, 9, 14, 12, 1, 1}, -1},    // 61 s ahead: the clock was set back
        {{2021, 9, 13, 12, 0, 0}, 1440},  // a day before
    };
    for (const auto& c : cases) EXPECT_EQ(WholeMinutesSince(clock, c.then), c.minutes);
}

}  // namespace
}  // namespace tolvane
