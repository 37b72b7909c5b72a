// The protest lists, today's count and the pacing of its refresh.

#include "app/core/LastShown.h"
#include "app/main/StatusTexts.h"
#include "tests/main/participation_fixture.h"

namespace tolvane::testing {
namespace {

using Counter = Participation;
using Lists = Participation;

// The time stamp of now plus `seconds`.
std::string StampIn(FakePlatform& fake, std::int64_t seconds) {
    // The shift is made in Unix seconds before the conversion to local time, so crossing midnight
    // or a month's end needs no care here. A negative value gives a past stamp.
    return FormatStamp(fake.clock.ToLocal(fake.clock.NowUnix() + seconds));
}

// The wait left is 2 minus the whole minutes elapsed, and the refresh is granted once that reaches
// zero. After 90 s or 119 s one whole minute has passed, so 2 - 1 = 1 is left; at 120 s nothing
// is. A stamp 300 s ahead counts as -5 minutes and gives 2 + 5 = 7, while 20 s ahead is still zero
// whole minutes and gives 2.
TEST_F(Counter, RefreshIsPacedByWholeMinutes) {
    struct Case {
        const char* name;
        std::int64_t lastUpdateIn;  // seconds from now
        int minutesLeft;            // 0: granted
    };
    const std::vector<Case> cases = {
        {"30 s after", -30, 2},
        {"1 min 30 s after", -90, 1},
        {"1 min 59 s after", -119, 1},
        {"exactly 2 min after", -120, 0},
        {"a day after", -86400, 0},
        {"clock set back 5 min", 300, 7},  // the wait shrinks as the clock runs
        {"clock set back 20 s", 20, 2},
    };
    Settled();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string last = StampIn(fake, c.lastUpdateIn);
        Account().LastUpdate = last;
        // A marker that no real record equals: if it is still there afterwards, the state file was
        // not written.
        WriteStateFile("before");
        Account().MessagePopupText.clear();
        fake.http.ClearLog();

        app.GetManifNumber();
        fake.RunFor(scene, 0.1);

        if (c.minutesLeft > 0) {
            EXPECT_EQ(Account().MessagePopupText,
                      "Protesters number next Update in\n\n" + std::to_string(c.minutesLeft) + " Min(s)|1");
            // A refused refresh must not touch the stamp, or repeated presses would push the wait
            // further and further away.
            EXPECT_EQ(Account().LastUpdate, last);
            EXPECT_EQ(StateFile(), "before");
            EXPECT_EQ(fake.http.Count(kNumber), 0);
        } else {
            EXPECT_EQ(Account().MessagePopupText, "");
            // A granted refresh stamps the present, saves the whole record and asks for the count
            // exactly once.
            EXPECT_EQ(Account().LastUpdate, StampIn(fake, 0));
            EXPECT_EQ(StateFile(), ManageApp::StateRecord());
            EXPECT_EQ(fake.http.Count(kNumber), 1);
        }
    }
}

TEST_F(Counter, TheWaitIsWrittenInThePhoneLanguage) {
    Settled();
    LanguageClass::LaLangue["CP_Next_Update"] = "Prochaine mise à jour dans";
    LanguageClass::LaLangue["CP_Minutes"] = " min";
    Account().LastUpdate = StampIn(fake, -30);
    app.GetManifNumber();
    EXPECT_EQ(Account().MessagePopupText, "Prochaine mise à jour dans\n\n2 min|1");
}

TEST_F(Counter, ADamagedStampLetsTheRefreshGoAhead) {
    Settled();
    // In turn: empty, no numbers, month zero, five parts where six are needed, and a day that
    // February does not have. None may lock the user out; each is replaced by the present time, so
    // pacing works again from the next press.
    for (const char* stamp : {"", "garbage", "2021/00/14/9/5/7", "2021/09/14/9/5", "2021/02/30/9/5/7"}) {
        SCOPED_TRACE(stamp);
        Account().LastUpdate = stamp;
        EXPECT_TRUE(app.VerifyLastUpdate());
        EXPECT_EQ(Account().LastUpdate, StampIn(fake, 0));
    }
    EXPECT_EQ(Account().MessagePopupText, "");
}

TEST_F(Counter, RefreshRightAfterARestartIsPacedByTheStateFile) {
    // The fifth field is the last refresh, 11:59:00. At 12:00:09 that is 69 s ago, one whole
    // minute, so one minute is left.
    Restart("0A1B2C3D4E5F|France|Paris|14/09/2021|2021/09/14/11/59/0|2021/09/13/18/4/59");  // now 12:00:09
    EXPECT_FALSE(app.VerifyLastUpdate());
    EXPECT_EQ(Account().MessagePopupText, "Protesters number next Update in\n\n1 Min(s)|1");
}

TEST_F(Counter, ShowsBothCountsOnFourLines) {
    Settled();
    Account().City = "L'Isle";
    app.GetManifNumber();
    fake.RunFor(scene, 0.1);
    // The apostrophe becomes a blank only in the request; the display below keeps "L'Isle" as it
    // was set.
    EXPECT_EQ(Fields(kNumber),
              (std::vector<std::string>{"idCountry=France", "idCity=L Isle", "idDate=14/09/2021"}));
    EXPECT_EQ(E("MessagePaysDate").Text(), "France\n1523\nL'Isle\n87");
    EXPECT_TRUE(E("MessageBackground").ActiveSelf());

    // Left running past midnight, the screen still asks for the day it was started on.
    fake.clock.SetNow({2021, 9, 15, 0, 10, 0});
    // About twelve hours have passed since the first refresh, so the pacing grants this one and a
    // new request is logged.
    app.GetManifNumber();
    fake.RunFor(scene, 0.1);
    EXPECT_EQ(Fields(kNumber).back(), "idDate=14/09/2021");
}

// The counts of today's participation and its validation are kept, and a restart on the same day shows
// them at once, before the lookup that follows; only after a participation today, and only today's.
TEST_F(Counter, WhatWasShownAfterTheParticipationComesBackAtARestart) {
    Settled();
    LetsProtest();
    RunFor(3);
    const std::string counts = "France\n1523\nParis\n87";
    ASSERT_EQ(E("MessagePaysDate").Text(), counts);
    auto kept = LastShownOn(fake.files, "14/09/2021");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->status, ValidationText());
    EXPECT_EQ(kept->counts, counts);
    EXPECT_FALSE(LastShownOn(fake.files, "15/09/2021"));
}

TEST(CounterRestartTest, KeptCountsShowOnlyAfterAParticipationToday) {
    struct Case {
        const char* name;
        const char* laDate;   // in the state file
        const char* keptDay;  // of the kept counts
        bool shown;
    } cases[] = {
        {"took part today", "14/09/2021", "14/09/2021", true},
        {"took part yesterday", "13/09/2021", "13/09/2021", false},
        {"counts of another day", "14/09/2021", "13/09/2021", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w(kTuesdayNoon, Settings{kBase, kBase, ""});
        LanguageClass::CreateEnglishText();
        WebClass::WebSite.GeoLoc = kGeoTemplate;
        WebClass::AllCountriesOpened = {"France"};
        w.fake.http.Route(kGeoUrl, FakeReply::Status(500));  // the lookup fails: only what was kept shows
        ASSERT_TRUE(
            KeepLastShown(w.fake.files, c.keptDay, {"Paris (France)\nvalidated", "France\n9\nParis\n3"}));
        w.WriteStateFile(std::string("0A1B2C3D4E5F|France|Paris|") + c.laDate + "|2021/09/14/9/5/7|");
        w.E("Main").SetActive(true);
        w.RunFor(1.1);
        EXPECT_EQ(w.E("Main/MessagePaysDate").Text(), c.shown ? "France\n9\nParis\n3" : "");
        EXPECT_EQ(w.E("Main/MessageBackground").ActiveSelf(), c.shown);
    }
}

TEST_F(Counter, AFailedOrUnreadableCountKeepsTheDisplay) {
    // The error status comes with a well-formed body and must still fail. The last row has a good
    // status but lacks the bar that separates the two counts.
    const std::vector<std::pair<const char*, FakeReply>> faults = {
        {"unreachable", FakeReply::Unreachable()},
        {"error status", FakeReply::Status(500, "1|2")},
        {"no bar", FakeReply::Ok("1523")},
    };
    Settled();
    for (const auto& [name, reply] : faults) {
        SCOPED_TRACE(name);
        fake.http.Route(kNumber, reply);
        E("MessagePaysDate").SetText("earlier");
        // Three hours before noon, so that the pacing lets each case through to the request.
        Account().LastUpdate = "2021/09/14/9/0/0";
        Account().MessagePopupText.clear();
        app.GetManifNumber();
        fake.RunFor(scene, 0.1);
        EXPECT_EQ(Account().MessagePopupText, Message("CP_ErrorNetwork", "1"));
        EXPECT_EQ(E("MessagePaysDate").Text(), "earlier");
        EXPECT_FALSE(E("MessageBackground").ActiveSelf());
        // The refresh was recorded before the count was asked: the next one waits all the same.
        EXPECT_EQ(Account().LastUpdate, StampIn(fake, 0));
        EXPECT_FALSE(app.VerifyLastUpdate());
    }
}

TEST_F(Lists, AFileThatCannotBeHadClosesTheApp) {
    struct Case {
        const char* name;
        std::string url;
        FakeReply reply;
        const char* key;
        bool citiesAsked;
    };
    // An empty date list counts as a failure just like a missing file. The cities are asked for
    // only after the dates have arrived, so only the last row sees both requests.
    const std::vector<Case> cases = {
        {"dates unreachable", kDates, FakeReply::Unreachable(), "CP_ErrorNetworkFileDate", false},
        {"dates missing", kDates, FakeReply::Status(404, "14/09/2021\n"), "CP_ErrorNetworkFileDate", false},
        {"dates empty", kDates, FakeReply::Ok(""), "CP_ErrorNetworkFileDate", false},
        {"cities missing", kCities, FakeReply::Status(404), "CP_ErrorNetworkFileVilles", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A quit is final: every case gets an app of its own, its main window not started (only the list
        // downloads run).
        TestWorld fresh(kTuesdayNoon, Settings{kBase, "http://fallback.test/tolvane/", "1234567"});
        LanguageClass::CreateEnglishText();
        ManageApp& a = fresh.ControllerAt<ManageApp>("Main");
        fresh.fake.http.Route(kDates, FakeReply::Ok("14/09/2021\n"));
        // Must come after the good date route: in the first three rows it replaces that route, and
        // in the last one it adds the failing city file beside it.
        fresh.fake.http.Route(c.url, c.reply);
        // Old values show what a failure does to each list: the dates end up empty when their
        // download fails, while the cities keep what they had.
        WebClass::AllManifsDates = {"previous"};
        WebClass::AllVillesManifs = {"Paris"};
        Account().Country = "France";

        (void)a.LoadManifs();
        fresh.RunFor(0.1);
        EXPECT_EQ(Account().MessagePopupText, Message(c.key, "0"));
        EXPECT_EQ(fresh.fake.http.Count(kCities), c.citiesAsked ? 1 : 0);
        EXPECT_EQ(WebClass::AllManifsDates,
                  c.citiesAsked ? std::vector<std::string>{"14/09/2021"} : std::vector<std::string>{});
        EXPECT_EQ(WebClass::AllVillesManifs, std::vector<std::string>{"Paris"});
        // The app quits six seconds after the failure: at 5.9 s in total it still runs, at 6.1 s
        // it has quit once.
        fresh.RunFor(5.8);
        EXPECT_EQ(fresh.fake.device.quits, 0);
        fresh.RunFor(0.2);
        EXPECT_EQ(fresh.fake.device.quits, 1);
    }
}

TEST_F(Lists, EachDownloadReplacesItsList) {
    Settled();
    EXPECT_EQ(WebClass::AllVillesManifs, (std::vector<std::string>{"Paris", "Lyon"}));
    // Empty lines are dropped, but order and duplicates are kept, and so is the carriage return of
    // a Windows line end, which stays part of the entry.
    fake.http.Route(kDates, FakeReply::Ok("20/09/2021\n\n21/09/2021\r\n20/09/2021"));
    fake.http.Route(kCities, FakeReply::Ok(""));  // no city yet: no error
    (void)app.LoadManifs();
    fake.RunFor(scene, 0.1);
    EXPECT_EQ(WebClass::AllManifsDates,
              (std::vector<std::string>{"20/09/2021", "21/09/2021\r", "20/09/2021"}));
    EXPECT_TRUE(WebClass::AllVillesManifs.empty());
    EXPECT_EQ(Account().MessagePopupText, "");
    EXPECT_EQ(fake.device.quits, 0);
}

TEST_F(Lists, ApostrophesInTheCountryBecomeBlanksInTheFileNames) {
    Settled();
    Account().Country = "C\xC3\xB4te d'Ivoire";
    (void)app.LoadManifs();
    fake.RunFor(scene, 0.1);
    ASSERT_EQ(fake.http.Requests().size(), 1u);  // no such file here: the date list fails first
    // Only the apostrophe changes. The two bytes of the accented letter and the blanks stand in
    // the URL as they are, not percent-encoded.
    EXPECT_EQ(fake.http.Requests()[0]->url, kBase + "manifsC\xC3\xB4te d Ivoire.txt");
}

}  // namespace
}  // namespace tolvane::testing
