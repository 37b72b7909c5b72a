// The day view: what a click on a day cell of the calendar shows, asks and hands to the details button.

#include <gtest/gtest.h>

#include "app/core/Toast.h"
#include "protocol/counts.h"
#include "protocol/names.h"
#include "tests/calendar/WindowsScene.h"

namespace tolvane {
namespace {

// September 2021 starts on a Wednesday: day d sits in cell d + 1. Today is the 14th, 12:00.
class DayView : public ::testing::Test {
  protected:
    // The last update is a day old, so today's count may be asked for again; its parts are year to
    // second without leading zeros. The marks are one past day, today and one future day, and must
    // be set before Open, which colours the cells from them.
    void SetUp() override {
        auto& c = AccountClass::Compte;
        c.Country = "France";
        c.City = "L'Haÿ-les-Roses";
        c.LastUpdate = "2021/09/13/12/0/0";
        WebClass::AllManifsDates = {"10/09/2021", "14/09/2021", "20/09/2021"};
        w.Open("Calendar");
    }
    // Right for September 2021 only: once the calendar is paged, the same cell holds another day,
    // or none.
    void ClickDay(int day) { w.Click("Calendar/DayLabels[" + std::to_string(day + 1) + "]"); }
    std::string Label() { return w.Text("Calendar/MessagePaysDate"); }
    bool DetailsShown() { return w.ActiveSelf("Calendar/DetailsButton"); }

    const std::string url = kBase + protocol::kCount;
    WindowsScene w;
};

TEST_F(DayView, APastProtestDayShowsItsCountAndOffersTheDetails) {
    w.fake.http.Route(url, FakeReply::Ok(protocol::WriteCount("12", "3")));
    ClickDay(10);
    EXPECT_EQ(FormOf(w.fake.http.Last(url)),
              (Fields{{"idCountry", "France"}, {"idCity", "L Haÿ-les-Roses"}, {"idDate", "10/09/2021"}}));
    w.Frames(2);
    EXPECT_EQ(Label(), "France: 12\n10/09/2021");
    EXPECT_TRUE(DetailsShown());
    EXPECT_EQ(AccountClass::Compte.DisplayDayDetail, "10/09/2021");
    EXPECT_EQ(AccountClass::Compte.LastUpdate, "2021/09/13/12/0/0")
        << "a past day does not use the allowance";
}

TEST_F(DayView, ACountOfZeroOrNoNumberOffersNoDetails) {
    struct Case {
        const char* reply;
        const char* label;
    };
    // The label repeats the first part of the reply whatever it is, even when it is no number or
    // empty. The details need a number above zero, so -4 and "douze" get none.
    for (const Case& c : {Case{"0|0", "France: 0\n10/09/2021"}, Case{"-4|2", "France: -4\n10/09/2021"},
                          Case{"douze|3", "France: douze\n10/09/2021"}, Case{"", "France: \n10/09/2021"}}) {
        SCOPED_TRACE(c.reply);
        // An earlier selection and a visible button, so that the reply has something to clear.
        AccountClass::Compte.DisplayDayDetail = "01/09/2021";
        w.E("Calendar/DetailsButton").SetActive(true);
        w.fake.http.Route(url, FakeReply::Ok(c.reply));
        ClickDay(10);
        w.Frames(2);
        EXPECT_EQ(Label(), c.label);
        EXPECT_FALSE(DetailsShown());
        EXPECT_EQ(AccountClass::Compte.DisplayDayDetail, "");
    }
}

TEST_F(DayView, AFailedCountReportsAndKeepsTheLabel) {
    w.E("Calendar/MessagePaysDate").SetText("France: 12\n10/09/2021");
    AccountClass::Compte.DisplayDayDetail = "10/09/2021";
    w.E("Calendar/DetailsButton").SetActive(true);
    // The body is a count that would parse, so it is the status alone that makes this a failure.
    // The label keeps its old text, but the selected day and the button go.
    w.fake.http.Route(url, FakeReply::Status(503, "12|3"));
    ClickDay(10);
    w.Frames(2);
    EXPECT_EQ(AccountClass::Compte.MessagePopupText, w.T("CP_ErrorNetwork") + "|1");
    EXPECT_TRUE(w.ActiveSelf("Popup"));
    EXPECT_EQ(Label(), "France: 12\n10/09/2021");
    EXPECT_FALSE(DetailsShown());
    EXPECT_EQ(AccountClass::Compte.DisplayDayDetail, "");
}

TEST_F(DayView, TodayWithinTheRefreshDelayIsRefusedWithoutARequest) {
    // Half a minute before the clock's 12:00:00, so still inside the delay. The refusal clears the
    // label and hides the button but, unlike a failed count, keeps the day selected before.
    AccountClass::Compte.LastUpdate = "2021/09/14/11/59/30";
    AccountClass::Compte.DisplayDayDetail = "10/09/2021";
    w.E("Calendar/DetailsButton").SetActive(true);
    ClickDay(14);
    w.Frames(2);
    EXPECT_TRUE(w.fake.http.Requests().empty());
    EXPECT_EQ(AccountClass::Compte.MessagePopupText, w.T("CP_Next_Update") + "\n\n2 Min(s)|1");
    EXPECT_EQ(Label(), "");
    EXPECT_FALSE(DetailsShown());
    EXPECT_EQ(AccountClass::Compte.DisplayDayDetail, "10/09/2021");
    EXPECT_EQ(AccountClass::Compte.LastUpdate, "2021/09/14/11/59/30");
}

TEST_F(DayView, TodayAfterTheRefreshDelayUsesTheAllowanceAndAsks) {
    ASSERT_TRUE(w.fake.files.CreateDirectory(StateFileFolder(w.fake.files)));
    w.fake.http.Route(url, FakeReply::Ok(protocol::WriteCount("1523", "87")));
    ClickDay(14);
    EXPECT_EQ(AccountClass::Compte.LastUpdate, "2021/09/14/12/0/0");
    EXPECT_EQ(w.StateFile(), ManageApp::StateRecord());
    EXPECT_EQ(FormOf(w.fake.http.Last(url)).back().second, "14/09/2021");
    w.Frames(2);
    EXPECT_EQ(Label(), "France: 1523\n14/09/2021");
    EXPECT_TRUE(DetailsShown());
    EXPECT_EQ(AccountClass::Compte.DisplayDayDetail, "14/09/2021");
}

// Every click that leads to no request: a toast, then no detail, an empty label and no details button.
TEST_F(DayView, DaysWithoutACountTellWhyAndClearTheDetails) {
    struct Case {
        const char* name;
        int day;
        bool marked;
        const char* toastKey;
    };
    // The cell's colour decides, not the list of dates: the 14th is in the list, yet painted white
    // it counts as a day without protest. For a future day the colour makes no difference.
    const std::vector<Case> cases = {
        {"past, not marked", 9, false, "CP_PasManif"},
        {"today, not marked", 14, false, "CP_PasManif"},
        {"future, marked", 20, true, "CP_AvenirDevin"},
        {"future, not marked", 21, false, "CP_AvenirDevin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& cell = w.E("Calendar/DayLabels[" + std::to_string(c.day + 1) + "]");
        cell.SetColor(c.marked ? Color::Black() : Color::White());
        AccountClass::Compte.DisplayDayDetail = "10/09/2021";
        w.E("Calendar/DetailsButton").SetActive(true);
        w.E("Calendar/MessagePaysDate").SetText("France: 12\n10/09/2021");
        // The cases share one world, so the toasts of the case before have to go for the list to
        // hold just one message.
        w.fake.android.toasts.clear();

        ClickDay(c.day);
        w.Frames(2);
        EXPECT_EQ(w.fake.android.Messages(), std::vector<std::string>{w.T(c.toastKey)});
        EXPECT_TRUE(w.fake.http.Requests().empty());
        EXPECT_EQ(AccountClass::Compte.DisplayDayDetail, "");
        EXPECT_EQ(Label(), "");
        EXPECT_FALSE(DetailsShown());
        // Today is among the cases, and without a request it must not use the allowance.
        EXPECT_EQ(AccountClass::Compte.LastUpdate, "2021/09/13/12/0/0");
        EXPECT_EQ(AccountClass::Compte.MessagePopupText, "");
    }
}

TEST_F(DayView, AnEmptyCellIsIgnored) {
    AccountClass::Compte.DisplayDayDetail = "10/09/2021";
    w.E("Calendar/DetailsButton").SetActive(true);
    w.E("Calendar/MessagePaysDate").SetText("France: 12\n10/09/2021");
    // The 1st is in cell 2 and the 30th in cell 31, so these are the two cells before the month,
    // the first one after it and the last of the grid.
    for (int cell : {0, 1, 32, 41}) w.Click("Calendar/DayLabels[" + std::to_string(cell) + "]");
    w.Frames(2);
    EXPECT_TRUE(w.fake.android.toasts.empty());
    EXPECT_TRUE(w.fake.http.Requests().empty());
    EXPECT_EQ(AccountClass::Compte.DisplayDayDetail, "10/09/2021");
    EXPECT_EQ(Label(), "France: 12\n10/09/2021");
    EXPECT_TRUE(DetailsShown());
}

TEST_F(DayView, ALateReplyHandsOverTheDayItCounted) {
    FakeReply held = FakeReply::Ok(protocol::WriteCount("12", "3"));
    held.hold = true;
    w.fake.http.Route(url, held);
    ClickDay(10);
    // The same cell, clicked again a month later while the first count is still out.
    w.Click("Calendar/nextMonth");
    w.Click("Calendar/DayLabels[11]");
    EXPECT_EQ(w.Text("Calendar/DayLabels[11]"), "08");
    w.fake.http.Release(url);
    w.Frames(2);
    EXPECT_EQ(Label(), "France: 12\n10/09/2021");
    EXPECT_EQ(AccountClass::Compte.DisplayDayDetail, "10/09/2021");
    EXPECT_TRUE(DetailsShown());
}

TEST_F(DayView, PagingHidesTheDetailsButKeepsTheSelectedDay) {
    w.fake.http.Route(url, FakeReply::Ok(protocol::WriteCount("12", "3")));
    ClickDay(10);
    w.Frames(2);
    ASSERT_TRUE(DetailsShown());
    w.Click("Calendar/previousMonth");
    EXPECT_FALSE(DetailsShown());
    EXPECT_EQ(Label(), "");
    EXPECT_EQ(AccountClass::Compte.DisplayDayDetail, "10/09/2021");
}

}  // namespace
}  // namespace tolvane
