// The message popup: buttons per kind, closing, the update button and the user set-up of kind 3.

#include "app/core/ManagePopup.h"
#include "protocol/names.h"
#include "tests/core/startup_fixture.h"

namespace tolvane {
namespace {

class PopupTest : public StartupTest {
  protected:
    void SetUp() override {
        Serve();
        OpenMainWindow();
        Advance(8);  // past the main window's start-up and the new user's registration
        ASSERT_FALSE(Active("Popup"));
    }
    void Raise(const std::string& message) {
        AccountClass::Compte.MessagePopupText = message;
        E("Popup").SetActive(true);
        fake.RunFrames(scene, 1);
    }
    ManagePopup& Manager() { return *dynamic_cast<ManagePopup*>(E("Popup").Controllers().at(0)); }
    // How often the user set-up has run: each run hands over to the location step.
    int SetupRuns() const { return HandOvers(); }
};

TEST_F(PopupTest, EachKindShowsItsButtons) {
    struct Case {
        const char* message;
        bool ok, update, heart;
        const char* okText;
    } cases[] = {
        {"Network error|1", true, false, false, "Close"},
        {"Update offer|2", true, true, false, "Cancel"},
        {"Location off|3", true, false, false, "Close"},
        {"Notice|4", true, true, false, "Cancel"},
        {"Thanks|5", true, false, true, "Close"},
        {"Closing|0", false, false, false, "Close"},
        {"Leading zero|01", false, false, false, "Close"},
        {"Trailing blank|1 ", false, false, false, "Close"},
        {"Unknown kind|7", false, false, false, "Close"},
        {"Empty kind|", false, false, false, "Close"},
        {"No bar at all", false, false, false, "Close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Raise(c.message);
        EXPECT_EQ(E("Popup/MessagePopup").Text(), Split(c.message, '|')[0]);
        EXPECT_EQ(Active("Popup/ButtonOk"), c.ok);
        EXPECT_EQ(Active("Popup/ButtonUpdate"), c.update);
        EXPECT_EQ(Active("Popup/ImageCoeur"), c.heart);
        EXPECT_EQ(E("Popup/OkText").Text(), c.okText);
        if (c.update) {
            EXPECT_EQ(E("Popup/ButtonUpdateText").Text(), "Go to www");
        }
        // Every way of closing leaves the popup hidden and the message gone; kind 0 has no way but this.
        Manager().CloseWindow();
        EXPECT_FALSE(Active("Popup"));
        EXPECT_FALSE(E("Popup/ButtonOk").ActiveSelf());
        EXPECT_FALSE(E("Popup/ButtonUpdate").ActiveSelf());
        EXPECT_FALSE(E("Popup/ImageCoeur").ActiveSelf());
        EXPECT_EQ(AccountClass::Compte.MessagePopupText, "");
    }
    EXPECT_EQ(fake.device.openedUrls.size(), 0u);
}

TEST_F(PopupTest, UpdateButtonOpensTheAddressOfItsKind) {
    Raise("New version|2");
    WebClass::WebSite.AppUpdate = "https://later.test";  // the address stood when the message was shown
    EXPECT_TRUE(E("Popup/ButtonUpdate").Click());
    EXPECT_EQ(fake.device.openedUrls, std::vector<std::string>{"https://store.test/app"});
    EXPECT_FALSE(Active("Popup"));
    EXPECT_EQ(AccountClass::Compte.MessagePopupText, "");

    Raise("Read this|4");
    EXPECT_TRUE(E("Popup/ButtonUpdate").Click());
    EXPECT_EQ(fake.device.openedUrls.back(), "http://news.test/2021");

    Raise("New version|2");
    EXPECT_TRUE(E("Popup/ButtonOk").Click());  // cancel opens nothing
    EXPECT_EQ(fake.device.openedUrls.size(), 2u);
    EXPECT_FALSE(Active("Popup"));
}

TEST_F(PopupTest, NoDownloadAddressOpensNothing) {
    WebClass::WebSite.AppUpdate = "";
    Raise("New version|2");
    EXPECT_TRUE(E("Popup/ButtonUpdate").Click());
    EXPECT_TRUE(fake.device.openedUrls.empty());
    EXPECT_FALSE(Active("Popup"));
}

TEST_F(PopupTest, KindThreeRunsTheUserSetUpOnceOnClose) {
    const int before = SetupRuns();
    AccountClass::Compte.LaDate = "14/09/2021";
    Raise("Location error|3");
    EXPECT_EQ(SetupRuns(), before);
    EXPECT_TRUE(E("Popup/ButtonOk").Click());
    EXPECT_EQ(SetupRuns(), before + 1);
    EXPECT_EQ(AccountClass::Compte.LaDate, "13/09/2021");
    EXPECT_EQ(AccountClass::Compte.MacIdUser.size(), 12u);
    fake.RunFrames(scene, 3);
    EXPECT_FALSE(E("Popup/ButtonOk").Click());  // hidden: nothing more to close
    EXPECT_EQ(SetupRuns(), before + 1);

    // A kind-1 message shown afterwards does not run it.
    Raise("Other|1");
    E("Popup/ButtonOk").Click();
    EXPECT_EQ(SetupRuns(), before + 1);
}

TEST_F(PopupTest, HeartIsGoneForTheNextMessage) {
    Raise("Thanks|5");
    EXPECT_TRUE(Active("Popup/ImageCoeur"));
    E("Popup/ButtonOk").Click();
    Raise("Next|1");
    EXPECT_FALSE(Active("Popup/ImageCoeur"));
    EXPECT_TRUE(Active("Popup/ButtonOk"));
}

TEST_F(PopupTest, EmptyMessageClosesAtOnce) {
    Raise("");
    EXPECT_FALSE(Active("Popup"));
    EXPECT_FALSE(E("Popup/ButtonOk").ActiveSelf());
    Raise("Shown|1");  // the popup works as before afterwards
    EXPECT_TRUE(Active("Popup/ButtonOk"));
}

TEST_F(PopupTest, MessageRaisedWhileOneIsShownWaitsForNothing) {
    const int before = SetupRuns();
    Raise("First|1");
    Raise("Second|3");  // panel already displayed: not shown, kind not applied
    EXPECT_EQ(E("Popup/MessagePopup").Text(), "First");
    EXPECT_EQ(AccountClass::Compte.MessagePopupText, "Second|3");
    E("Popup/ButtonOk").Click();
    EXPECT_EQ(AccountClass::Compte.MessagePopupText, "");
    EXPECT_EQ(SetupRuns(), before);
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// With the location switched off, the set-up ends in a kind-3 popup; each close sets the user up afresh,
// which asks again, for as long as the user keeps closing it.
TEST(PopupLocationTest, LocationOffRepeatsTheSetUpOnEachClose) {
    StartupWorld w;
    w.Serve();
    w.fake.location.enabled = false;
    w.OpenMainWindow();
    w.Advance(2.9);  // read after 1 s, popup 2 s later
    EXPECT_FALSE(w.Active("Popup"));
    w.Advance(0.2);
    ASSERT_TRUE(w.Active("Popup/ButtonOk"));
    EXPECT_EQ(w.E("Popup/MessagePopup").Text(),
              "You must activate Location on your phone to validate the city you demonstrate from.");
    for (int round = 0; round < 2; ++round) {
        AccountClass::Compte.MacIdUser = "changed";
        EXPECT_TRUE(w.E("Popup/ButtonOk").Click());
        EXPECT_EQ(AccountClass::Compte.MacIdUser.size(), 12u);  // made anew at once
        EXPECT_FALSE(w.Active("Popup"));
        w.Advance(2.1);
        EXPECT_TRUE(w.Active("Popup/ButtonOk"));
    }
    EXPECT_EQ(w.Registrations(), 0);
}

// A restart whose lookup fails: closing the kind-3 popup looks the stored user up again. Its identity,
// dates and today's participation stay; nothing is registered, and the day cannot be counted twice.
TEST(PopupLocationTest, AFailedRestartRetriesWithTheStoredUser) {
    StartupWorld w;
    w.Serve();
    const std::string stored = "FFEEDDCCBBAA|France|Paris|14/09/2021|2021/09/14/11/0/0|2021/09/13/18/4/59";
    w.WriteStateFile(stored);
    const auto lookup =
        protocol::LookupAddress(kGeo, w.fake.location.fix.latitude, w.fake.location.fix.longitude);
    w.fake.http.RouteSequence(*lookup, {FakeReply::Status(404), FakeReply::Ok(kParisReply)});
    w.OpenMainWindow();
    w.Advance(4);
    ASSERT_TRUE(w.Active("Popup/ButtonOk"));
    EXPECT_EQ(w.E("Popup/MessagePopup").Text(), "Network Location error. Please try again in a few minutes.");
    EXPECT_TRUE(w.E("Popup/ButtonOk").Click());
    w.Advance(8);
    EXPECT_EQ(w.HandOvers(), 2);
    EXPECT_EQ(w.fake.http.Count(*lookup), 2);
    EXPECT_EQ(w.Registrations(), 0);
    EXPECT_EQ(w.StateFile(), stored);
    EXPECT_FALSE(w.Active("Popup"));
    EXPECT_TRUE(w.E("Main/ButonManifest").Click());
    w.Advance(3);
    EXPECT_EQ(w.E("Popup/MessagePopup").Text(),
              "You have already validated your participation in today's event.");
    EXPECT_EQ(w.fake.http.Count(kPrimary + protocol::kParticipate), 0);
}

}  // namespace
}  // namespace tolvane
