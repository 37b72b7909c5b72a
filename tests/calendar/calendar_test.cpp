// The month calendar: grid, protest marks, paging, texts, closing and the per-city breakdown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/fake/fake_http.h"
#include "protocol/detail.h"
#include "protocol/names.h"
#include "tests/calendar/WindowsScene.h"

namespace tolvane {
namespace {

std::string Cell(int i) { return "Calendar/DayLabels[" + std::to_string(i) + "]"; }

// Day texts of all 42 cells, "" for an empty one.
std::vector<std::string> Grid(WindowsScene& w) {
    // Cells run row by row with Monday first, so cell 0 is the first Monday column and cell 7 the
    // one below it.
    std::vector<std::string> cells;
    for (int i = 0; i < 42; ++i) cells.push_back(w.Text(Cell(i)));
    return cells;
}

// The grid a month must show: `days` days starting in cell `first`.
std::vector<std::string> Expected(int first, int days) {
    // Cells outside the month stay "". With first 2 and days 30, "01" lands in cell 2 and "30" in
    // cell 31. The latest start, cell 6 with 31 days, ends in cell 36, inside the 42.
    std::vector<std::string> cells(42);
    for (int d = 1; d <= days; ++d) cells[first + d - 1] = (d < 10 ? "0" : "") + std::to_string(d);
    return cells;
}

// One month and what the window must make of it: firstCell is the weekday of the 1st, 0 for Monday
// to 6 for Sunday, and moisAnnee the "MM/YYYY" that the calendar leaves in the shared account
// state.
struct GridCase {
    const char* name;
    DateTime today;
    int firstCell, days;
    const char* header;
    const char* moisAnnee;
};

TEST(CalendarGrid, PlacesTheMonthUnderItsWeekdays) {
    const std::vector<GridCase> cases = {
        {"starts on a Wednesday", {2021, 9, 14, 12, 0, 0}, 2, 30, "SEPTEMBER 2021", "09/2021"},
        {"starts on a Monday", {2021, 11, 20, 8, 0, 0}, 0, 30, "NOVEMBER 2021", "11/2021"},
        {"starts on a Sunday, 31 days", {2021, 8, 31, 23, 59, 0}, 6, 31, "AUGUST 2021", "08/2021"},
        {"four full rows", {2021, 2, 1, 0, 0, 0}, 0, 28, "FEBRUARY 2021", "02/2021"},
        {"leap February", {2024, 2, 29, 12, 0, 0}, 3, 29, "FEBRUARY 2024", "02/2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, because a calendar opened again in the same world shows the
        // month shown last instead of the one of the clock.
        WindowsScene w(c.today);
        w.Open("Calendar");
        EXPECT_EQ(Grid(w), Expected(c.firstCell, c.days));
        EXPECT_EQ(w.Text("Calendar/HeaderLabel"), c.header);
        EXPECT_EQ(AccountClass::Compte.MoisAnneeManif, c.moisAnnee);
        EXPECT_EQ(w.Text("Calendar/MessagePaysDate"), w.T("CP_Calendar_Info"));
        // Opening selects no day, so there is nothing to give details of yet.
        EXPECT_FALSE(w.ActiveSelf("Calendar/DetailsButton"));
    }
}

// Where the platform has no month names in the phone's language, the language file names the month; a
// file without all twelve leaves the name out rather than show another month's.
TEST(CalendarGrid, MonthNamesFromTheLanguageFileWhereTheClockHasNone) {
    struct Case {
        const char* months;
        const char* header;
        const char* next;  // after one page forward
    } cases[] = {
        {"ဇန်နဝါရီ,ဖေဖော်ဝါရီ,မတ်,ဧပြီ,မေ,ဇွန်,ဇူလိုင်,ဩဂုတ်,စက်တင်ဘာ,အောက်တိုဘာ,နိုဝင်ဘာ,ဒီဇင်ဘာ", "စက်တင်ဘာ 2021", "အောက်တိုဘာ 2021"},
        {"janvier,février", " 2021", " 2021"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.months);
        WindowsScene w({2021, 9, 14, 12, 0, 0});
        w.fake.clock.noMonthNames = true;
        LanguageClass::LaLangue["CP_Months"] = c.months;
        w.Open("Calendar");
        EXPECT_EQ(w.Text("Calendar/HeaderLabel"), c.header);
        w.Click("Calendar/nextMonth");
        EXPECT_EQ(w.Text("Calendar/HeaderLabel"), c.next);
    }
}

// Samoa moved across the date line: its clocks went from 29/12/2011 straight to 31/12/2011. The grid is
// the calendar's, whatever the zone did.
TEST(CalendarGrid, ADayTheZoneSkippedKeepsItsCell) {
    WindowsScene w(DateTime{2011, 12, 15, 12, 0, 0});
    w.fake.clock.skippedDay = DateTime{2011, 12, 30, 0, 0, 0};
    // Checks the set-up first: if the fake clock did not jump from the 29th to the 31st, the grid
    // check below would pass without testing anything.
    ASSERT_EQ(FormatDay(w.fake.clock.AddDays({2011, 12, 29, 12, 0, 0}, 1)),
              "31/12/2011");  // the zone skips it
    w.Open("Calendar");
    // Thursday is cell 3, so the 30th, which the clock skips, must still stand in cell 3 + 29 =
    // 32.
    EXPECT_EQ(Grid(w), Expected(3, 31));  // 1 December 2011 was a Thursday
}

TEST(CalendarGrid, MarksOnlyDatesWrittenExactlyAsTheDayPattern) {
    WindowsScene w;
    // Just the first entry is a day of this month in the form DD/MM/YYYY. The others each miss by
    // one thing: a one-digit day, dashes, a one-digit month, a trailing carriage return, another
    // year.
    WebClass::AllManifsDates = {"14/09/2021", "1/09/2021",    "02-09-2021",
                                "03/9/2021",  "04/09/2021\r", "05/09/2022"};
    w.Open("Calendar");
    // Black marks a protest day, white the rest, empty cells included. September 2021 starts on a
    // Wednesday, cell 2, so the 14th is in cell 2 + 13 = 15.
    for (int i = 0; i < 42; ++i)
        EXPECT_EQ(w.E(Cell(i)).TextColor(), i == 15 ? Color::Black() : Color::White()) << Cell(i);
    EXPECT_EQ(w.Text(Cell(15)), "14");
}

TEST(CalendarGrid, PagesAcrossYearsBothWaysWithoutBound) {
    WindowsScene w({2021, 12, 5, 12, 0, 0});
    // One mark on each side of the year's end, so that each month shown has its own marked cell
    // and a mark left over from the other one is noticed.
    WebClass::AllManifsDates = {"01/01/2022", "31/12/2021"};
    w.Open("Calendar");

    w.Click("Calendar/nextMonth");
    EXPECT_EQ(w.Text("Calendar/HeaderLabel"), "JANUARY 2022");
    EXPECT_EQ(AccountClass::Compte.MoisAnneeManif, "01/2022");
    EXPECT_EQ(Grid(w), Expected(5, 31));  // 1 January 2022 was a Saturday
    EXPECT_EQ(w.E(Cell(5)).TextColor(), Color::Black());
    EXPECT_EQ(w.Text("Calendar/MessagePaysDate"), "") << "the info line shows only when the window opens";

    // Going back must also undo the marks: cell 5 was black as 1 January and is now 4 December,
    // which is not marked. The 31st sits in cell 2 + 30 = 32.
    w.Click("Calendar/previousMonth");
    EXPECT_EQ(w.Text("Calendar/HeaderLabel"), "DECEMBER 2021");
    EXPECT_EQ(Grid(w), Expected(2, 31));
    EXPECT_EQ(w.E(Cell(32)).TextColor(), Color::Black());
    EXPECT_EQ(w.E(Cell(5)).TextColor(), Color::White());

    // Thirty months back, then forty forward: every month lands under its own first weekday.
    const std::vector<std::string> columns = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                              "Friday", "Saturday", "Sunday"};
    // The month the test expects, kept apart from the window's own state. It starts where the two
    // clicks above left the calendar.
    DateTime shown{2021, 12, 1};
    // Moves the expected month by one and compares the window with it. An ASSERT that fails in
    // here leaves just this lambda, so the loops below go on clicking.
    auto check = [&](int step) {
        shown.month += step;
        // Steps are one month at a time, so 0 and 13 are the only values outside the year that can
        // come up: 0 becomes December of the year before, 13 January of the year after.
        if (shown.month == 0) shown = {shown.year - 1, 12, 1};
        if (shown.month == 13) shown = {shown.year + 1, 1, 1};
        char mois[16];
        std::snprintf(mois, sizeof mois, "%02d/%04d", shown.month, shown.year);
        ASSERT_EQ(AccountClass::Compte.MoisAnneeManif, mois);
        // The column comes from the weekday name of the 1st, looked up in a list that starts on
        // Monday like the grid, so a Saturday gives 5.
        const int first =
            int(std::find(columns.begin(), columns.end(), EnglishWeekday(shown)) - columns.begin());
        ASSERT_EQ(Grid(w), Expected(first, DaysInMonth(shown.year, shown.month))) << mois;
        ASSERT_EQ(w.Text("Calendar/HeaderLabel"), w.fake.text.ToUpper(w.fake.clock.MonthName(shown.month)) +
                                                      " " + std::to_string(shown.year));
    };
    for (int i = 0; i < 30; ++i) {
        w.Click("Calendar/previousMonth");
        check(-1);
    }
    // December 2021 less 30 months is June 2019; 40 months on from there is October 2022.
    EXPECT_EQ(AccountClass::Compte.MoisAnneeManif, "06/2019");
    for (int i = 0; i < 40; ++i) {
        w.Click("Calendar/nextMonth");
        check(1);
    }
    EXPECT_EQ(AccountClass::Compte.MoisAnneeManif, "10/2022");
}

TEST(CalendarGrid, WeekdayHeadingsTakeWhatTheTranslationGives) {
    struct Case {
        const char* days;
        std::vector<std::string> headings;
    };
    const std::vector<Case> cases = {
        // Full names, as the built-in English gives them: their first two characters.
        {"Monday,Tuesday,Wednesday,Thursday,Friday,Saturday,Sunday",
         {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}},
        // Short forms, as the language files give them: whole, even where the first two would be alike
        // (Hungarian Wednesday and Saturday) or name another day (Turkish "Pz", but Pazar is Sunday).
        {"H,K,Sze,Cs,P,Szo,V", {"H", "K", "Sze", "Cs", "P", "Szo", "V"}},
        {"Pzt,Sal,Çar,Per,Cum,Cmt,Paz", {"Pzt", "Sal", "Çar", "Per", "Cum", "Cmt", "Paz"}},
        {"शुक्र,ab", {"शुक्र", "ab", "", "", "", "", ""}},
        // Six units is still a short form (Urdu gives its day names whole); one name of seven makes them
        // all full names.
        {"abcdef,b", {"abcdef", "b", "", "", "", "", ""}},
        {"abcdef,abcdefg", {"ab", "ab", "", "", "", "", ""}},
        {"lundi,M,mercredi", {"lu", "M", "me", "", "", "", ""}},
        {"Понедельник,Вторник,Среда,Четверг,Пятница,Суббота,Воскресенье,extra",
         {"По", "Вт", "Ср", "Че", "Пя", "Су", "Во"}},
        // A character outside the 16-bit range is never cut in two.
        {"\xF0\x9D\x90\x8C"
         "onday,",
         {"\xF0\x9D\x90\x8C", "", "", "", "", "", ""}},
        {"", {"", "", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        WindowsScene w;
        LanguageClass::LaLangue["CP_Days"] = c.days;
        w.Open("Calendar");
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(w.Text("Calendar/DayText[" + std::to_string(i) + "]"), c.headings[i]);
        EXPECT_EQ(w.Text("Calendar/OkText"), w.T("CP_Btn_OK"));
        EXPECT_EQ(w.Text("Calendar/DetailsText"), w.T("CP_Btn_Details"));
    }
}

TEST(CalendarWindow, ReopensOnTheMonthShownLast) {
    WindowsScene w;
    w.Open("Calendar");
    w.Click("Calendar/nextMonth");
    // Shown by hand, with a day set by hand, so that closing has a button to hide and a selected
    // day to keep.
    w.E("Calendar/DetailsButton").SetActive(true);
    AccountClass::Compte.DisplayDayDetail = "10/09/2021";
    w.Click("Calendar/CloseWindow");
    EXPECT_FALSE(w.ActiveSelf("Calendar"));
    EXPECT_FALSE(w.ActiveSelf("Calendar/DetailsButton"));
    EXPECT_EQ(AccountClass::Compte.DisplayDayDetail, "10/09/2021");
    // Closing keeps the month too, and this value decides what the next opening shows.
    EXPECT_EQ(AccountClass::Compte.MoisAnneeManif, "10/2021");

    w.Frames(3);
    w.Open("Calendar");
    // The clock still says September, so October can come only from the month kept. It starts on a
    // Friday, cell 4. Unlike paging, opening writes the info line again.
    EXPECT_EQ(w.Text("Calendar/HeaderLabel"), "OCTOBER 2021");
    EXPECT_EQ(Grid(w), Expected(4, 31));
    EXPECT_EQ(w.Text("Calendar/MessagePaysDate"), w.T("CP_Calendar_Info"));
}

class CalendarDetail : public ::testing::Test {
  protected:
    void SetUp() override {
        AccountClass::Compte.Country = "Côte d'Ivoire";
        WebClass::AllVillesManifsDetail = {"before"};
        w.Open("Calendar");
        w.E("Calendar/DetailsButton").SetActive(true);
    }
    const std::string url = kBase + protocol::kDetail;
    WindowsScene w;
};

TEST_F(CalendarDetail, DoesNothingWithoutASelectedDay) {
    w.Click("Calendar/DetailsButton");
    w.Frames(3);
    EXPECT_TRUE(w.fake.http.Requests().empty());
    EXPECT_FALSE(w.ActiveSelf("VillesDetail"));
}

TEST_F(CalendarDetail, ListsTheBreakdownAndOpensTheDetailWindow) {
    AccountClass::Compte.DisplayDayDetail = "10/09/2021";
    // Entries are split at "|" and empty ones dropped. "Paris:120" gets a blank after its colon, a
    // name without a count stays as it is, and the SIMULATION entry loses its count.
    w.fake.http.Route(
        url, FakeReply::Ok("Paris:120|Le Mans:7|L'Haÿ-les-Roses:<5||SIMULATION du jour:9|Sans compte|"));
    w.Click("Calendar/DetailsButton");
    // The request is out as soon as the click returns, before a frame has run; the window waits
    // for the reply.
    const RequestState* sent = w.fake.http.Last(url);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->method, "POST");
    // The apostrophe is sent as a blank, while the accented letter goes through unchanged.
    EXPECT_EQ(FormOf(sent), (Fields{{"idCountry", "Côte d Ivoire"}, {"idDate", "10/09/2021"}}));
    EXPECT_FALSE(w.ActiveSelf("VillesDetail"));

    w.Frames(2);
    EXPECT_EQ(WebClass::AllVillesManifsDetail,
              (std::vector<std::string>{"Paris: 120", "Le Mans: 7", "L'Haÿ-les-Roses: <5",
                                        "SIMULATION du jour", "Sans compte"}));
    EXPECT_TRUE(w.ActiveSelf("VillesDetail"));
    EXPECT_TRUE(w.ActiveSelf("Calendar"));
    w.Frames();
    EXPECT_EQ(w.Text("VillesDetail/TextDateSearch"), "10/09/2021");
    EXPECT_EQ(w.Text("VillesDetail/ScrollTextVilles"),
              "Paris: 120\nLe Mans: 7\nL'Haÿ-les-Roses: <5\nSIMULATION du jour\nSans compte\n");
    // Names keep their blanks and apostrophes, so a search finds them as they are written.
    for (auto [typed, shown] : {std::pair{"le mans", "Le Mans: 7\n"}, {"l'haÿ", "L'Haÿ-les-Roses: <5\n"}}) {
        w.E("VillesDetail/InputSearchVille").Type(typed);
        EXPECT_EQ(w.Text("VillesDetail/ScrollTextVilles"), shown) << typed;
    }
}

// The server names the cities too small to be named, and the names that are no known place, in English;
// the list shows them in the user's language with the server's threshold and count.
TEST_F(CalendarDetail, ShowsTheUnnamedPieceInTheUsersLanguage) {
    LanguageClass::LaLangue["CP_Detail_OtherCities"] = "Autres villes (chacune sous {0})";
    LanguageClass::LaLangue["CP_Detail_OtherPlaces"] = "Autres lieux";
    AccountClass::Compte.DisplayDayDetail = "10/09/2021";
    const struct {
        protocol::Unnamed unnamed;
        const char* shown;
    } cases[] = {{{3, 5, false}, "Autres villes (chacune sous 5): 3"},
                 {{4, 20, false}, "Autres villes (chacune sous 20): 4"},
                 {{6, 5, true}, "Autres lieux: 6"}};
    for (const auto& c : cases) {
        w.fake.http.Route(url, FakeReply::Ok(protocol::WriteDetail(true, {{"Paris", 120}}, c.unnamed)));
        w.E("Calendar/DetailsButton").SetActive(true);
        w.Click("Calendar/DetailsButton");
        w.Frames(2);
        EXPECT_EQ(WebClass::AllVillesManifsDetail,
                  (std::vector<std::string>{"SIMULATION", "Paris: 120", c.shown}));
    }
}

TEST_F(CalendarDetail, AReplyOfSeparatorsOnlyShowsNoCities) {
    AccountClass::Compte.DisplayDayDetail = "10/09/2021";
    // Three separators make four empty entries, and each is dropped. The empty list still replaces
    // "before" and the window still opens, with the text for no cities.
    w.fake.http.Route(url, FakeReply::Ok("|||"));
    w.Click("Calendar/DetailsButton");
    w.Frames(3);
    EXPECT_TRUE(WebClass::AllVillesManifsDetail.empty());
    EXPECT_EQ(w.Text("VillesDetail/ScrollTextVilles"), w.T("CP_NoVilles"));
}

TEST_F(CalendarDetail, AFailedRequestReportsAndKeepsTheOldList) {
    // The first reply has a body that would parse, so it is the status that must stop it from
    // reaching the list; the second never gets an answer at all.
    for (FakeReply reply : {FakeReply::Status(500, "Paris:1"), FakeReply::Unreachable()}) {
        AccountClass::Compte.DisplayDayDetail = "10/09/2021";
        // Both passes share one world and a failure hides the button, so it is shown again for the
        // second pass.
        w.E("Calendar/DetailsButton").SetActive(true);
        w.fake.http.Route(url, reply);
        w.Click("Calendar/DetailsButton");
        w.Frames(2);
        EXPECT_FALSE(w.ActiveSelf("Calendar/DetailsButton"));
        EXPECT_EQ(AccountClass::Compte.MessagePopupText, w.T("CP_ErrorNetwork") + "|1");
        EXPECT_TRUE(w.ActiveSelf("Popup"));
        EXPECT_FALSE(w.ActiveSelf("VillesDetail"));
        EXPECT_EQ(WebClass::AllVillesManifsDetail, std::vector<std::string>{"before"});
    }
}

TEST_F(CalendarDetail, AReplyAfterTheWindowClosedStillOpensTheList) {
    AccountClass::Compte.DisplayDayDetail = "10/09/2021";
    FakeReply held = FakeReply::Ok(protocol::WriteDetail(false, {{"Lyon", 3}}, {}));
    held.hold = true;
    w.fake.http.Route(url, held);
    w.Click("Calendar/DetailsButton");
    w.Click("Calendar/CloseWindow");
    w.Frames(2);
    EXPECT_FALSE(w.ActiveSelf("VillesDetail"));
    w.fake.http.Release(url);
    w.Frames(2);
    EXPECT_EQ(WebClass::AllVillesManifsDetail, std::vector<std::string>{"Lyon: 3"});
    EXPECT_TRUE(w.ActiveSelf("VillesDetail"));
}

}  // namespace
}  // namespace tolvane
