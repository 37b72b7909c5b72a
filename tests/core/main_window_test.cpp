// The main window's start-up: the state file, the user identity, the labels and the notice button.

#include <filesystem>
#include <fstream>

#include "app/core/StateFile.h"
#include "app/main/ManageApp.h"
#include "protocol/names.h"
#include "tests/core/startup_fixture.h"

namespace tolvane {
namespace {

class MainWindowTest : public StartupTest {
  protected:
    void SetUp() override { Serve(); }
    ManageApp& App() { return ControllerAt<ManageApp>("Main"); }
    // Opens the main window and runs its start-up to the hand-over.
    void StartUp() {
        OpenMainWindow();
        Advance(1.1);
    }
};

TEST_F(MainWindowTest, FirstStartMakesANewUser) {
    fake.device.randomValues = {0, 25, 26, 35, 36, 61, 62, 71, 0, 0, 0, 9};
    OpenMainWindow();
    fake.RunFrames(scene, 1);
    EXPECT_EQ(fake.android.Messages(), std::vector<std::string>{"Data File created."});
    EXPECT_TRUE(std::filesystem::is_regular_file(StateFilePath(fake.files)));
    EXPECT_EQ(App().StateFolder(), fake.files.PersistentDataPath() + "/../../../../DCIM/VideoRecorders/");
    Advance(0.95);
    EXPECT_EQ(HandOvers(), 0);  // not before the 1-second pause
    EXPECT_TRUE(Active("Main/WindowMask"));
    Advance(0.1);
    EXPECT_EQ(fake.android.Messages(), (std::vector<std::string>{"Data File created.", "empty file"}));
    EXPECT_EQ(HandOvers(), 1);
    const auto& a = AccountClass::Compte;
    EXPECT_EQ(a.MacIdUser, "AZ10az10AAAJ");  // random, whatever hardware address the phone has
    EXPECT_EQ(a.LaDate, "13/09/2021");
    EXPECT_EQ(a.LaDateNow, "14/09/2021");
    EXPECT_EQ(a.LastUpdate, "2021/09/13/12/0/1");
    EXPECT_EQ(a.LastVideo, a.LastUpdate);
    EXPECT_FALSE(Active("Main/WindowMask"));
    EXPECT_EQ(StateFile(), "");  // a new user is stored only once registered

    Advance(1.5);  // the location step registers the new identity
    ASSERT_EQ(Registrations(), 1);
    EXPECT_EQ(fake.http.Last(kPrimary + protocol::kRegister)->form.at(0).value, "AZ10az10AAAJ");
}

// The state file's toasts come from the language file like every other text.
TEST_F(MainWindowTest, ToastsAreInThePhoneLanguage) {
    fake.device.language = "French";
    fake.http.Route(kPrimary + "languages/French.txt",
                    FakeReply::Ok("CP_File_Created|Fichier créé.\nCP_File_Empty|Fichier vide.\n"
                                  "CP_File_Saving|Enregistrement...\nCP_File_Saved|Fichier enregistré.\n"));
    OpenMainWindow();
    Advance(3);  // the registration stores the new user
    EXPECT_EQ(fake.android.Messages(),
              (std::vector<std::string>{"Fichier créé.", "Fichier vide.", "Enregistrement...",
                                        "Fichier enregistré."}));
}

TEST_F(MainWindowTest, LaterStartRestoresTheUser) {
    WriteStateFile("FFEEDDCCBBAA|Belgium|Brussels|14/09/2021|2021/09/14/18/5/3|2021/09/13/18/4/59");
    StartUp();
    EXPECT_EQ(fake.android.Messages(), (std::vector<std::string>{"Data File created.", "not empty file"}));
    EXPECT_EQ(HandOvers(), 1);
    EXPECT_EQ(ManageApp::StateRecord(),
              "FFEEDDCCBBAA|Belgium|Brussels|14/09/2021|2021/09/14/18/5/3|2021/09/13/18/4/59");
    EXPECT_FALSE(Active("Main/WindowMask"));

    Advance(1.5);  // a restored user is not registered again; the looked-up place is stored
    EXPECT_EQ(Registrations(), 0);
    EXPECT_EQ(StateFile(), "FFEEDDCCBBAA|France|Paris|14/09/2021|2021/09/14/18/5/3|2021/09/13/18/4/59");
}

TEST_F(MainWindowTest, ParticipationWaitsForTheEndOfTheStartUp) {
    // The mask is gone a second in, but the protest dates are not loaded yet: a press then would announce
    // a simulation on a protest day, so the button only takes presses once the start-up has finished.
    WriteStateFile("FFEEDDCCBBAA|France|Paris|13/09/2021|2021/09/13/18/5/3|2021/09/13/18/4/59");
    StartUp();
    EXPECT_FALSE(Active("Main/WindowMask"));
    EXPECT_FALSE(E("Main/ButonManifest").Click());
    Advance(6);
    EXPECT_TRUE(E("Main/ButonManifest").Click());
    EXPECT_EQ(fake.http.Count(kPrimary + protocol::kParticipate), 0);  // nothing sent before the lookup
}

TEST(MainWindowStateTest, FieldCountsOfTheStateFile) {
    struct Case {
        const char* content;
        const char* record;  // what the next write stores
        int registrations;   // 1 for a new user, 0 for a restored one
    } cases[] = {
        {"id|France|Paris|14/09/2021|2021/09/14/18/5/3",
         "id|France|Paris|14/09/2021|2021/09/14/18/5/3|2021/09/13/12/0/1", 0},
        {"id|c|v|d|u|w|dropped|too", "id|c|v|d|u|w", 0},
        {"id|c|v|d|u|", "id|c|v|d|u|", 0},
        {"damaged|file", "0A1B2C3D4E5F|0|0|13/09/2021|2021/09/13/12/0/1|2021/09/13/12/0/1", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        StartupWorld w;
        w.Serve();
        w.WriteStateFile(c.content);
        w.OpenMainWindow();
        w.Advance(1.1);
        EXPECT_EQ(w.HandOvers(), 1);
        EXPECT_EQ(ManageApp::StateRecord(), c.record);
        w.Advance(1.5);
        EXPECT_EQ(w.Registrations(), c.registrations);
    }
}

TEST_F(MainWindowTest, DamagedStateFileIsLoggedAndReadAsEmpty) {
    WriteStateFile("half|written");
    StartUp();
    EXPECT_TRUE(fake.device.Logged("half|written"));
    EXPECT_EQ(fake.android.Messages(), (std::vector<std::string>{"Data File created.", "empty file"}));
    EXPECT_EQ(StateFile(), "half|written");  // left as it was until the next write
    Advance(1.5);
    EXPECT_EQ(Registrations(), 1);
}

TEST_F(MainWindowTest, WriteStuffToFileReplacesTheWholeFile) {
    WriteStateFile("old|content|that|is|longer|than|the|new|one");
    StartUp();
    fake.android.toasts.clear();
    App().WriteStuffToFile("id|France|Paris|14/09/2021|2021/09/14/12/0/1|2021/09/13/12/0/1");
    EXPECT_EQ(StateFile(), "id|France|Paris|14/09/2021|2021/09/14/12/0/1|2021/09/13/12/0/1");
    EXPECT_EQ(fake.android.Messages(), (std::vector<std::string>{"Saving data file...", "Data file saved."}));
}

// A state file that is there but cannot be read may hold the stored identity and today's participation:
// it is never replaced by a new user. The app says so and closes as for any fatal start-up error.
TEST(MainWindowStateTest, UnreadableStateFileIsKeptAndTheAppCloses) {
    const std::vector<std::pair<const char*, void (*)(const std::string&)>> cases = {
        {"a folder in its place", [](const std::string& path) { std::filesystem::create_directories(path); }},
        {"an I/O error",
         [](const std::string& path) { std::filesystem::create_symlink("/proc/self/mem", path); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        StartupWorld w;
        w.Serve();
        const std::string path = StateFilePath(w.fake.files);
        std::filesystem::create_directories(StateFileFolder(w.fake.files));
        make(path);
        const auto before = std::filesystem::symlink_status(path).type();
        w.OpenMainWindow();
        w.Advance(1.1);
        EXPECT_EQ(AccountClass::Compte.MessagePopupText,
                  LanguageClass::Text("CP_ErrorDataFile_Close") + "|0");
        EXPECT_NE(LanguageClass::Text("CP_ErrorDataFile_Close"), "");
        EXPECT_TRUE(w.Active("Popup"));
        EXPECT_TRUE(w.fake.device.Logged("cannot read the state file"));
        EXPECT_EQ(w.HandOvers(), 0);  // no new user, no location step, nothing registered
        EXPECT_EQ(AccountClass::Compte.MacIdUser, "");

        // No writer may replace it meanwhile.
        w.ControllerAt<ManageApp>("Main").WriteStuffToFile("id|c|v|d|u|w");
        EXPECT_EQ(w.StateFile(), "unreadable");
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
        w.Advance(5.8);
        EXPECT_EQ(w.fake.device.quits, 0);
        w.Advance(0.3);
        EXPECT_EQ(w.fake.device.quits, 1);
        EXPECT_EQ(w.Registrations(), 0);
        EXPECT_EQ(w.StateFile(), "unreadable");
    }
}

TEST_F(MainWindowTest, LabelsFollowAfterATenthOfASecond) {
    OpenMainWindow();
    fake.RunFrames(scene, 1);
    EXPECT_EQ(E("Main/ButonManifestText").Text(), "");
    Advance(0.1);
    EXPECT_EQ(E("Main/ButonManifestText").Text(), "Let's Protest");
    EXPECT_EQ(E("Main/ButonQuitText").Text(), "Quit");
}

TEST(MainWindowNoticeTest, NoticeButtonHiddenOnlyForNone) {
    struct Case {
        const char* notice;
        bool shown;
    } cases[] = {{"none", false}, {"Hello", true}, {"", true}, {"None", true}, {"none ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        StartupWorld w;
        w.Serve(kGeo + "[txt|" + c.notice + "|0[app[video[true[10");
        w.OpenMainWindow();
        w.fake.RunFrames(w.scene, 1);
        EXPECT_EQ(w.Active("Main/ButonNotif"), c.shown);
    }
}

TEST_F(MainWindowTest, ReopeningTheWindowDecidesAgain) {
    StartUp();
    EXPECT_TRUE(Active("Main/ButonNotif"));
    EXPECT_TRUE(E("Main/QuitWindow").Click());
    EXPECT_FALSE(Active("Main"));
    EXPECT_EQ(fake.device.quits, 1);

    AccountClass::Compte.MessageNotification = "none";
    E("Main/ButonManifestText").SetText("");
    E("Main").SetActive(true);
    fake.RunFrames(scene, 1);
    EXPECT_FALSE(Active("Main/ButonNotif"));
    Advance(0.1);
    EXPECT_EQ(E("Main/ButonManifestText").Text(), "Let's Protest");
    EXPECT_EQ(HandOvers(), 1);  // the start-up itself runs once
}

}  // namespace
}  // namespace tolvane
