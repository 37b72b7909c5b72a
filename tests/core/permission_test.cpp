// The permission requests at start: asked in order, the first refusal closes the app.

#include "protocol/names.h"
#include "tests/core/startup_fixture.h"

namespace tolvane {
namespace {

// The order matters: the tests compare it with the order of the requests, and the cases below
// refer to it by index.
const std::vector<std::string> kAll = {
    "android.permission.INTERNET", "android.permission.READ_EXTERNAL_STORAGE",
    "android.permission.WRITE_EXTERNAL_STORAGE", "android.permission.ACCESS_NETWORK_STATE",
    "android.permission.ACCESS_FINE_LOCATION"};

TEST(PermissionTest, FirstRefusalShowsItsTextAndQuits) {
    struct Case {
        std::size_t refused;  // index in kAll
        PermissionResult answer;
        const char* text;
    } cases[] = {
        {0, PermissionResult::Denied, "Tolvane need permission to access Internet!"},
        {1, PermissionResult::Denied, "Tolvane need permission to Read External Storages!"},
        {2, PermissionResult::AskAgainLater, "Tolvane need permission to Write External Storages!"},
        {3, PermissionResult::Denied, "Tolvane need permission to Access Network State!"},
        {4, PermissionResult::Denied, "Tolvane need permission to Access Country Location!"},
        {4, PermissionResult::AskAgainLater, "Tolvane need permission to Access Country Location!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kAll[c.refused]);
        StartupWorld w;
        w.Serve();
        w.fake.permissions.answers[kAll[c.refused]] = c.answer;
        w.Advance(0.5);
        // Nothing after the refused one is asked, and the handshake never starts.
        EXPECT_EQ(w.fake.permissions.asked,
                  std::vector<std::string>(kAll.begin(), kAll.begin() + c.refused + 1));
        EXPECT_EQ(w.fake.http.Count(kPrimary + protocol::kHandshake), 0);
        EXPECT_TRUE(w.Active("Popup"));
        EXPECT_EQ(w.E("Popup/MessagePopup").Text(), c.text);
        EXPECT_FALSE(w.Active("Popup/ButtonOk"));
        w.Advance(5.4);
        EXPECT_EQ(w.fake.device.quits, 0);
        w.Advance(0.4);
        EXPECT_EQ(w.fake.device.quits, 1);
        EXPECT_FALSE(w.Active("Main"));
    }
}

// The refusal is the last thing the user reads: it waits for the phone's language file, though not for
// ever, and the app closes 6 s after it shows.
TEST(PermissionTest, RefusalWaitsForThePhoneLanguage) {
    struct Case {
        const char* name;
        bool answered;      // the language file comes, after 2 s
        double shownAfter;  // seconds from the start
        const char* text;
    } cases[] = {
        {"file after 2 s", true, 2, "Tolvane a besoin de la position."},
        {"no answer", false, 5, "Tolvane need permission to Access Country Location!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartupWorld w;
        w.Serve();
        w.fake.device.language = "French";
        FakeReply file = FakeReply::Ok("CP_Permission_Location|Tolvane a besoin de la position.");
        file.hold = true;
        w.fake.http.Route(kPrimary + "languages/French.txt", file);
        w.fake.permissions.answers["android.permission.ACCESS_FINE_LOCATION"] = PermissionResult::Denied;
        w.Advance(c.answered ? 2 : c.shownAfter - 0.2);
        EXPECT_FALSE(w.Active("Popup"));
        if (c.answered) w.fake.http.Release();
        w.Advance(0.4);
        EXPECT_TRUE(w.Active("Popup"));
        EXPECT_EQ(w.E("Popup/MessagePopup").Text(), c.text);
        w.Advance(5.4);
        EXPECT_EQ(w.fake.device.quits, 0);
        w.Advance(0.7);
        EXPECT_EQ(w.fake.device.quits, 1);
    }
}

TEST(PermissionTest, AllGrantedStartsTheHandshake) {
    StartupWorld w;
    w.Serve();
    w.fake.RunFrames(w.scene, 1);
    EXPECT_EQ(w.fake.permissions.asked, kAll);
    EXPECT_EQ(w.fake.http.Count(kPrimary + protocol::kHandshake), 1);
    w.Advance(0.5);
    EXPECT_TRUE(w.Active("Main"));
    EXPECT_FALSE(w.Active("Popup"));
}

}  // namespace
}  // namespace tolvane
