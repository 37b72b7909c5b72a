// The permission requests at start: asked in order, the first refusal closes the app.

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
        // AskAgainLater closes the app just as Denied does; index 4 is tried with both answers and
        // expects the same text.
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
        // The server answers normally here, so a missing handshake can only come from the refusal.
        w.Serve();
        w.fake.permissions.answers[kAll[c.refused]] = c.answer;
        w.Advance(0.5);
        // Nothing after the refused one is asked, and the handshake never starts.
        EXPECT_EQ(w.fake.permissions.asked,
                  std::vector<std::string>(kAll.begin(), kAll.begin() + c.refused + 1));
        EXPECT_EQ(w.fake.http.Count(kPrimary + "test_connexion.php"), 0);
        EXPECT_TRUE(w.Active("Popup"));
        EXPECT_EQ(w.E("Popup/MessagePopup").Text(), c.text);
        EXPECT_FALSE(w.Active("Popup/ButtonOk"));
        // The refusal comes at the very start, so 0.5 + 5.4 = 5.9 s is just short of the
        // six-second delay and the next 0.2 s passes it.
        w.Advance(5.4);
        EXPECT_EQ(w.fake.device.quits, 0);
        w.Advance(0.2);
        EXPECT_EQ(w.fake.device.quits, 1);
        // The main window stays closed even after the quit request.
        EXPECT_FALSE(w.Active("Main"));
    }
}

TEST(PermissionTest, AllGrantedStartsTheHandshake) {
    StartupWorld w;
    w.Serve();
    // All five answers and the sending of the handshake fit into one frame, so the start-up does
    // not wait a frame between requests.
    w.fake.RunFrames(w.scene, 1);
    EXPECT_EQ(w.fake.permissions.asked, kAll);
    EXPECT_EQ(w.fake.http.Count(kPrimary + "test_connexion.php"), 1);
    // The extra half second lets the handshake and the country list finish, after which the main
    // window opens with no popup.
    w.Advance(0.5);
    EXPECT_TRUE(w.Active("Main"));
    EXPECT_FALSE(w.Active("Popup"));
}

}  // namespace
}  // namespace tolvane
