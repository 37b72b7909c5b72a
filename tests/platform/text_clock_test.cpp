// ICU text, the system clock and the stamp parser.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/linux/icu_text.h"
#include "platform/linux/system_clock.h"

namespace tolvane {
namespace {

TEST(IcuText, UpperCasesByTheLocaleRules) {
    struct Case {
        const char* locale;
        const char* in;
        const char* out;
    } cases[] = {
        {"de_DE", "straße", "STRASSE"},
        {"en_US", "istanbul", "ISTANBUL"},
        {"tr_TR", "istanbul", "İSTANBUL"},
        {"tr_TR", "ılık", "ILIK"},
        {"fr_FR", "élysée", "ÉLYSÉE"},
        {"el_GR", "αθήνα", "ΑΘΗΝΑ"},
        {"en_US", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(IcuText(c.locale).ToUpper(c.in), c.out) << c.locale << " " << c.in;
}

TEST(IcuText, RegexWordCoversEveryScript) {
    // The contact form's e-mail pattern.
    const char* email =
        R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4})$)";
    struct Case {
        const char* text;
        bool matches;
    } cases[] = {
        {"jean.dupont@mail.fr", true},
        {"józef@example.com", true},
        {"名前@example.jp", true},
        {"ab@exämple.com", true},
        {"x@1.2.3.4", true},
        {"ab_cd@mail.info", true},
        {"a@b.c", false},
        {"ab@e.com", false},
        {"ab@@mail.fr", false},
        {"ab@mail.museum", false},
        {"ab@256.1.1.1", false},
        {"jean dupont@mail.fr", false},
        {"", false},
    };
    IcuText text("en_US");
    for (const Case& c : cases) EXPECT_EQ(text.MatchesWhole(email, c.text), c.matches) << c.text;
    // The whole text must match, not a part of it.
    EXPECT_FALSE(text.MatchesWhole("abc", "xabcx"));
    EXPECT_TRUE(text.MatchesWhole(R"(\w+)", "Ελλάδα"));
    EXPECT_FALSE(text.MatchesWhole("(unclosed", "(unclosed"));
}

TEST(SystemClock, MonthNamesOfTheLocale) {
    SystemClock en("en_US"), fr("fr_FR"), ru("ru_RU");
    EXPECT_EQ(en.MonthName(1), "January");
    EXPECT_EQ(en.MonthName(9), "September");
    EXPECT_EQ(fr.MonthName(9), "septembre");
    EXPECT_EQ(fr.MonthName(2), "février");
    EXPECT_EQ(ru.MonthName(9), "сентябрь");  // the name on its own, not the form of a date
    // The grid is Gregorian, so is the name, even where the locale's own calendar is another one.
    EXPECT_EQ(SystemClock("fa").MonthName(9), "سپتامبر");
    EXPECT_EQ(SystemClock("th").MonthName(9), "กันยายน");
    EXPECT_EQ(en.MonthName(0), "");
    EXPECT_EQ(en.MonthName(13), "");
}

// Runs the test under a time zone with daylight saving, whatever the machine's.
class LocalTimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> saved_;
};

TEST_F(LocalTimeTest, DayArithmeticCarriesAcrossMonthsYearsAndDaylightSaving) {
    SystemClock clock("en_US");
    struct Case {
        DateTime from;
        int days;
        DateTime to;
    } cases[] = {
        {{2021, 1, 31, 12, 0, 0}, 1, {2021, 2, 1, 12, 0, 0}},
        {{2021, 3, 1, 8, 0, 0}, -1, {2021, 2, 28, 8, 0, 0}},
        {{2024, 3, 1, 8, 0, 0}, -1, {2024, 2, 29, 8, 0, 0}},
        {{2021, 12, 31, 23, 59, 59}, 1, {2022, 1, 1, 23, 59, 59}},
        {{2021, 9, 14, 10, 0, 0}, -30, {2021, 8, 15, 10, 0, 0}},
        // Across the spring and autumn changes the clock time stays.
        {{2021, 3, 27, 12, 0, 0}, 1, {2021, 3, 28, 12, 0, 0}},
        {{2021, 10, 30, 12, 0, 0}, 1, {2021, 10, 31, 12, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clock.AddDays(c.from, c.days), c.to) << FormatStamp(c.from) << " " << c.days;
    // Day 0 is the last day of the month before.
    EXPECT_EQ(clock.Normalize({2021, 3, 0, 0, 0, 0}), (DateTime{2021, 2, 28, 0, 0, 0}));
    // The spring change skips one hour of the day: 23 hours between the two noons.
    EXPECT_EQ(clock.FromLocal({2021, 3, 28, 12, 0, 0}) - clock.FromLocal({2021, 3, 27, 12, 0, 0}), 23 * 3600);
    EXPECT_EQ(clock.ToLocal(clock.FromLocal({2021, 7, 1, 9, 5, 7})), (DateTime{2021, 7, 1, 9, 5, 7}));
}

TEST_F(LocalTimeTest, VirtualClockMovesOnlyWhenTold) {
    SystemClock local("en_US");
    VirtualClock clock(local.FromLocal({2021, 9, 14, 23, 59, 59}), "en_US");
    EXPECT_EQ(clock.SceneTime(), 0);
    clock.Advance(0.5);
    EXPECT_EQ(clock.Now(), (DateTime{2021, 9, 14, 23, 59, 59}));
    clock.Advance(0.5);
    EXPECT_EQ(clock.Now(), (DateTime{2021, 9, 15, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(clock.SceneTime(), 1.0);
    clock.Advance(-5);  // time never runs backwards
    EXPECT_DOUBLE_EQ(clock.SceneTime(), 1.0);
}

TEST(ParseStamp, ValidLocalTimesOnly) {
    struct Case {
        const char* in;
        bool ok;
        DateTime d;
    } cases[] = {
        {"2021/09/14/9/5/7", true, {2021, 9, 14, 9, 5, 7}},
        {"2021/9/14/09/05/07", true, {2021, 9, 14, 9, 5, 7}},
        {"2024/02/29/0/0/0", true, {2024, 2, 29, 0, 0, 0}},
        {"2023/02/29/0/0/0", false, {}},
        {"2021/13/01/0/0/0", false, {}},
        {"2021/09/14/24/0/0", false, {}},
        {"2021/09/14/9/5", false, {}},
        {"2021/09/14/9/5/7/1", false, {}},
        {"2021/09/14/9/5/x", false, {}},
        {"2021/09/14/9/-5/7", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        DateTime d;
        EXPECT_EQ(ParseStamp(c.in, d), c.ok) << c.in;
        if (c.ok) {
            EXPECT_EQ(d, c.d) << c.in;
        }
    }
}

}  // namespace
}  // namespace tolvane
