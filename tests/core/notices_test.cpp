// Server notices in the popup, the information window and the quit button.

#include "tests/core/startup_fixture.h"

namespace tolvane {
namespace {

// The kind after the bar decides what the popup offers: 1 has no link button, 2 opens the store
// address from the handshake, and 4 opens the notice's own link. A type containing "maj" gives 2
// whatever the link is, so "txtmaj" does too.
TEST(NoticeTest, NoticeTypeAndLinkChooseThePopup) {
    struct Case {
        const char* type;
        const char* url;
        const char* kind;  // nullptr: nothing matches, the popup closes at once
    } cases[] = {
        {"txt", "0", "1"},
        {"txt", "http://news.test/page", "4"},
        {"txt", "http://news.test/2021", "4"},  // holds "0" and "http": the later test wins
        {"maj", "0", "2"},
        {"maj", "anything", "2"},
        {"txtmaj", "0", "2"},
        {"info", "0", nullptr},
        {"txt", "ftp://x", nullptr},
        {"TXT", "0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.url);
        StartupWorld w;
        w.Serve(kGeo + "[" + c.type + "|Big news|" + c.url + "[https://store.test/app[v[true[10");
        w.OpenMainWindow();
        // The main window pauses for a second before it hands over; 1.5 s takes the test past that
        // point.
        w.Advance(1.5);
        ASSERT_TRUE(w.Active("Main/ButonNotif"));
        ASSERT_TRUE(w.E("Main/ButonNotif").Click());
        // The press stores text and kind joined by a bar, such as "Big news|4". The popup shows
        // the text without the kind in the next frame.
        EXPECT_EQ(AccountClass::Compte.MessagePopupText, c.kind ? std::string("Big news|") + c.kind : "");
        w.fake.RunFrames(w.scene, 1);
        EXPECT_EQ(w.Active("Popup"), c.kind != nullptr);
        if (!c.kind) continue;
        EXPECT_EQ(w.E("Popup/MessagePopup").Text(), "Big news");
        const bool offersLink = std::string(c.kind) != "1";
        EXPECT_EQ(w.Active("Popup/ButtonUpdate"), offersLink);
        if (offersLink) {
            w.E("Popup/ButtonUpdate").Click();
            // For kind 2 the notice's link is ignored: "anything" still opens the store address.
            EXPECT_EQ(
                w.fake.device.openedUrls,
                std::vector<std::string>{std::string(c.kind) == "2" ? "https://store.test/app" : c.url});
        }
    }
}

TEST(NoticeTest, UnmatchedNoticeShowsAPendingMessage) {
    StartupWorld w;
    w.Serve(kGeo + "[info|Big news|0[app[v[true[10");
    w.OpenMainWindow();
    w.Advance(1.5);
    // The type "info" matches no kind, so the press leaves MessagePopupText alone and the message
    // set here is what the popup finds.
    AccountClass::Compte.MessagePopupText = "Waiting|1";
    w.E("Main/ButonNotif").Click();
    w.fake.RunFrames(w.scene, 1);
    EXPECT_EQ(w.E("Popup/MessagePopup").Text(), "Waiting");
    EXPECT_TRUE(w.Active("Popup/ButtonOk"));
}

TEST(NoticeTest, InfoAndQuitButtons) {
    StartupWorld w;
    w.Serve();
    w.OpenMainWindow();
    w.Advance(1.5);
    EXPECT_TRUE(w.E("Main/OpenInfo").Click());
    EXPECT_TRUE(w.Active("Info"));
    EXPECT_EQ(w.fake.device.quits, 0);

    EXPECT_TRUE(w.E("Main/QuitWindow").Click());
    EXPECT_FALSE(w.Active("Main"));
    EXPECT_EQ(w.fake.device.quits, 1);
    // The button asks the device to quit, while the sleep setting is checked after the scene
    // itself has ended.
    w.scene.Quit();  // what the shell does once the app asked to end
    EXPECT_EQ(w.fake.device.sleepTimeout, SleepTimeout::SystemSetting);
}

}  // namespace
}  // namespace tolvane
