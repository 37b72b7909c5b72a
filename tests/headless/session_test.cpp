// The headless shell's command protocol, driven in-process over a small scene of our own.

#include "shell/common/Session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scene/BuildScene.h"
#include "platform/scene.h"
#include "shell/headless/HeadlessPlatform.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// Counts frames, and on request toasts, opens an address, or asks to quit half a second later.
class Probe : public Controller {
  public:
    int updates = 0;
    bool quitHookRan = false;
    bool quitSoon = false;
    void Start() override {
        // The toast is only queued here while the address below is opened at once, so the browser
        // event comes first although it is asked for second.
        platform().android.RunOnUiThread([this] { platform().android.MakeToastAndShow("Hello\nworld", 20); });
        platform().device.OpenUrl("https://example.org/page");
    }
    void Update() override {
        ++updates;
        // Compares scene time, not a frame count, so it holds whatever the length of a frame.
        if (quitSoon && platform().clock.SceneTime() >= 0.5) platform().device.Quit();
    }
    void OnApplicationQuit() override { quitHookRan = true; }
};

class SessionTest : public ::testing::Test {
  protected:
    SessionTest() {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string, and each test gets
        // its own folder.
        std::string pattern = (fs::temp_directory_path() / "tolvane-headless-XXXXXX").string();
        storage_ = mkdtemp(pattern.data());
        options_ = DefaultShellOptions();
        options_.storage = storage_;
        // A fixed start lets tests compare the clock exactly. The options must be complete before
        // the platform is built from them on the next line.
        options_.now = DateTime{2021, 9, 14, 10, 0, 0};
        platform_ = std::make_unique<HeadlessPlatform>(options_);
        scene_ = std::make_unique<Scene>(platform_->platform());
        session_ = std::make_unique<Session>(*platform_, *scene_);
    }
    ~SessionTest() override {
        // Taken down in the reverse order of construction, because the session was given the scene
        // and the platform, and the scene the platform. This is done by hand so that all three are
        // gone before the folder is removed.
        session_.reset();
        scene_.reset();
        platform_.reset();
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        fs::remove_all(storage_, ec);
    }

    // A panel "Main" with one element of each kind, and an inactive panel "Info".
    void BuildSmallScene() {
        // Called by the tests that need it and not by the constructor, because others want an
        // empty scene or the app's own.
        Element& main = Add(scene_->Root(), "Main", kPanel);
        Element& status = Add(main, "MessageText", kLabel);
        // Holds a quote, a backslash and a line break, the characters the output has to escape.
        status.SetText("say \"hi\" \\ then\nbye");
        // Prints as #FF1001: 16 is 10 in hex, and 1 needs its leading zero.
        status.SetColor({255, 16, 1});
        Element& button = Add(main, "ButonManifest", kButton);
        button.AddClickHandler([this] { ++clicks; });
        Element& locked = Add(main, "Locked", kButton);
        locked.SetInteractable(false);
        Element& input = Add(main, "InputEmail", kInput);
        input.SetCharacterLimit(5);
        input.AddChangeHandler([this](const std::string& t) { changes.push_back(t); });
        Add(main, "Bar", kScrollbar).SetValue(0.25f);
        Add(main, "Heart", kImage).SetPicture("Coeur");
        // Inactive itself under an active panel, while the button below is active under an
        // inactive panel: the two ways an element can be out of sight.
        Add(main, "Hidden", kLabel, false);
        Element& info = Add(scene_->Root(), "Info", kPanel, false);
        Add(info, "OpenContact", kButton);
        probe = &scene_->Attach<Probe>(main);
    }

    // Refused commands also return Continue, so only lines expected to end the session pass Quit.
    std::string Run(const std::string& line, Session::Outcome expected = Session::Outcome::Continue) {
        std::ostringstream out;
        EXPECT_EQ(session_->Execute(line, out), expected) << line;
        return out.str();
    }

    std::string storage_;
    ShellOptions options_;
    std::unique_ptr<HeadlessPlatform> platform_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Session> session_;
    // Stays null in tests that do not build the small scene.
    Probe* probe = nullptr;
    int clicks = 0;
    std::vector<std::string> changes;
};

TEST_F(SessionTest, GetAndScreenDescribeElementsInSceneOrderWithEscapes) {
    BuildSmallScene();
    EXPECT_EQ(Run("get Main/MessageText"),
              "Main/MessageText active=1 color=#FF1001 text=\"say \\\"hi\\\" \\\\ then\\nbye\"\nok\n");
    EXPECT_EQ(Run("get Main/Locked"), "Main/Locked active=1 clickable=0\nok\n");
    // "active" takes the parents into account: the button is switched on, but its panel is not.
    // "clickable" is the button's own setting and stays 1.
    EXPECT_EQ(Run("get Info/OpenContact"), "Info/OpenContact active=0 clickable=1\nok\n");
    // Hidden, Info and Info's button are left out because they are not active. A panel comes
    // before its children, and these follow in the order they were added.
    EXPECT_EQ(Run("screen"),
              "Main active=1\n"
              "Main/MessageText active=1 color=#FF1001 text=\"say \\\"hi\\\" \\\\ then\\nbye\"\n"
              "Main/ButonManifest active=1 clickable=1\n"
              "Main/Locked active=1 clickable=0\n"
              "Main/InputEmail active=1 text=\"\"\n"
              "Main/Bar active=1 value=0.25\n"
              "Main/Heart active=1 picture=Coeur\n"
              "ok\n");
    EXPECT_EQ(Run("get Main/Nothing"), "error: no element \"Main/Nothing\"\n");
    EXPECT_EQ(Run("get"), "error: an element path has the form Panel/Name, not \"\"\n");
    // The whole rest of the line is taken as the path, so an extra word spoils it and is quoted in
    // the error.
    EXPECT_EQ(Run("get Main/Bar extra"),
              "error: an element path has the form Panel/Name, not \"Main/Bar extra\"\n");
}

TEST_F(SessionTest, ClickRunsHandlersOnlyOnActiveClickableButtons) {
    BuildSmallScene();
    EXPECT_EQ(Run("click Main/ButonManifest"), "ok\n");
    EXPECT_EQ(clicks, 1);
    // Each line fails for a different reason: locked, under an inactive panel, not a button, and
    // not there at all.
    struct Case {
        const char* line;
        const char* answer;
    } cases[] = {
        {"click Main/Locked", "error: Main/Locked is not clickable\n"},
        {"click Info/OpenContact", "error: Info/OpenContact is not active\n"},
        {"click Main/MessageText", "error: Main/MessageText is not a button\n"},
        {"click Main/Nope", "error: no element \"Main/Nope\"\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.answer);
    EXPECT_EQ(clicks, 1);
}

TEST_F(SessionTest, TypeClipsToTheLimitAndFiresTheChangeEvent) {
    BuildSmallScene();
    EXPECT_EQ(Run("type Main/InputEmail abcdefgh"), "ok\n");
    EXPECT_EQ(Run("get Main/InputEmail"), "Main/InputEmail active=1 text=\"abcde\"\nok\n");
    // The typed line is a\nb\\, six characters after the blank. Unescaped it is a, line break, b,
    // backslash, which fits the limit of 5; clipping before unescaping would cut it.
    EXPECT_EQ(Run("type Main/InputEmail a\\nb\\\\"), "ok\n");  // escapes count after unescaping: 4 units
    EXPECT_EQ(Run("type Main/InputEmail a\\nb\\\\"), "ok\n");  // the same text again still fires
    EXPECT_EQ(Run("type Main/InputEmail"), "ok\n");            // empties the field
    EXPECT_EQ(changes, (std::vector<std::string>{"abcde", "a\nb\\", "a\nb\\", ""}));
    EXPECT_EQ(Run("type Main/InputEmail  two"), "ok\n");  // the rest of the line after one blank
    EXPECT_EQ(changes.back(), " two");

    EXPECT_EQ(Run("type Main/InputEmail bad\\t"), "error: the text may only hold the escapes \\n and \\\\\n");
    // The line ends in a single backslash, an escape that was begun but not completed.
    EXPECT_EQ(Run("type Main/InputEmail end\\"), "error: the text may only hold the escapes \\n and \\\\\n");
    EXPECT_EQ(Run("type Main/MessageText x"), "error: Main/MessageText is not an input field\n");
    // Switches off the panel, not the field, so the field is refused because of its parent.
    scene_->Find("Main")->SetActive(false);
    EXPECT_EQ(Run("type Main/InputEmail x"), "error: Main/InputEmail is not active\n");
    // The four texts listed above plus " two": the refused lines fired no change event.
    EXPECT_EQ(changes.size(), 5u);
}

TEST_F(SessionTest, WaitAndFramesRunTenMillisecondFramesOfVirtualTime) {
    BuildSmallScene();
    Clock& clock = platform_->platform().clock;
    std::int64_t start = clock.NowUnix();
    EXPECT_EQ(Run("wait 1"), "ok\n");
    EXPECT_EQ(probe->updates, 100);
    EXPECT_EQ(clock.NowUnix() - start, 1);
    // Compared with a tolerance, because many steps of 0.01 need not add up to exactly 1 in
    // floating point.
    EXPECT_NEAR(clock.SceneTime(), 1.0, 1e-9);
    // 0.3 s must give 30 frames, from 100 to 130. In doubles 0.3 / 0.01 comes out just under 30,
    // so cutting off the fraction would lose a frame.
    EXPECT_EQ(Run("wait 0.3"), "ok\n");
    EXPECT_EQ(probe->updates, 130);
    EXPECT_EQ(Run("wait 0"), "ok\n");
    EXPECT_EQ(Run("frames 7"), "ok\n");
    EXPECT_EQ(probe->updates, 137);
    // 137 frames are 1.37 s of virtual time, and the clock shows whole seconds: 10:00:01.
    EXPECT_EQ(clock.Now(), (DateTime{2021, 9, 14, 10, 0, 1}));

    // Missing, non-numeric, negative, oversized and surplus arguments are refused, and so is a
    // fraction of a frame. The count checked after the loop shows that none of them ran a single
    // frame.
    for (const char* bad : {"wait", "wait abc", "wait -1", "wait 1e9", "wait 1 2", "frames 1.5", "frames -3",
                            "frames", "frames 99999999999"})
        EXPECT_EQ(Run(bad).rfind("error: ", 0), 0u) << bad;
    EXPECT_EQ(probe->updates, 137);
}

TEST_F(SessionTest, EventsArePrintedOnceInOrder) {
    BuildSmallScene();
    // Nothing to print yet: attaching the probe does not run its Start, which waits for the first
    // frame.
    EXPECT_EQ(Run("events"), "ok\n");
    Run("frames 2");  // Start queues the toast for the UI thread, which runs it at the next frame
    platform_->platform().permissions.Request("android.permission.INTERNET");
    // Events come in the order they happened, and the toast's line break is escaped so that each
    // event stays on one line.
    EXPECT_EQ(Run("events"),
              "browser: https://example.org/page\n"
              "toast: Hello\\nworld\n"
              "permission: android.permission.INTERNET\n"
              "ok\n");
    // Printing empties the list, so a second call has only its "ok".
    EXPECT_EQ(Run("events"), "ok\n");
    EXPECT_EQ(Run("events now"), "error: events takes no argument\n");
}

TEST_F(SessionTest, StateShowsTheStateFileOfTheSharedStorage) {
    EXPECT_EQ(Run("state"), "none\nok\n");
    // Written the way the app does, relative to its data folder.
    Files& files = platform_->platform().files;
    std::string folder = files.PersistentDataPath() + "/../../../../DCIM/VideoRecorders/";
    ASSERT_TRUE(files.CreateDirectory(folder));
    ASSERT_TRUE(
        files.WriteAll(folder + "NOCAMERADATA", "0A1B2C3D4E5F|France|Paris|14/09/2021|2021/09/14/9/5/7|0"));
    EXPECT_EQ(Run("state"), "0A1B2C3D4E5F|France|Paris|14/09/2021|2021/09/14/9/5/7|0\nok\n");

    // Something in its place that cannot be read is an error of the command, and the shell goes on.
    fs::remove(folder + "NOCAMERADATA");
    fs::create_directory(folder + "NOCAMERADATA");
    EXPECT_EQ(Run("state"), "error: the state file " + folder + "NOCAMERADATA cannot be read\n");
    EXPECT_EQ(Run("events"), "ok\n");
}

TEST_F(SessionTest, TheAppQuittingByItselfEndsTheSession) {
    BuildSmallScene();
    probe->quitSoon = true;
    // No "ok" follows, because the app ended the session before the 5 s were over.
    EXPECT_EQ(Run("wait 5", Session::Outcome::Quit), "quit\n");
    EXPECT_TRUE(probe->quitHookRan);
    // The tolerance is one 10 ms frame plus a little for rounding.
    EXPECT_NEAR(platform_->platform().clock.SceneTime(), 0.5, 0.011);  // stopped after the frame that asked
}

TEST_F(SessionTest, QuitCommandRunsTheQuitHooks) {
    BuildSmallScene();
    Run("frames 1");
    // Here "ok" follows "quit", since the command did what it was asked. When the app quits by
    // itself, "quit" stands alone.
    EXPECT_EQ(Run("quit", Session::Outcome::Quit), "quit\nok\n");
    EXPECT_TRUE(probe->quitHookRan);
}

TEST_F(SessionTest, AClickThatQuitsAnswersQuitAtOnce) {
    BuildSmallScene();
    Add(*scene_->Find("Main"), "Quit", kButton).AddClickHandler([this] {
        platform_->platform().device.Quit();
    });
    Run("frames 1");
    // Taken after the first frame, so that the comparison at the end covers the click alone.
    const int updates = probe->updates;
    EXPECT_EQ(Run("click Main/Quit", Session::Outcome::Quit), "quit\n");
    EXPECT_TRUE(probe->quitHookRan);
    EXPECT_EQ(probe->updates, updates);  // no frame after the click
}

TEST_F(SessionTest, TheEndOfInputQuitsAsQuitDoes) {
    BuildSmallScene();
    Run("frames 1");
    std::ostringstream out;
    // There is no command to answer here, so "quit" comes without an "ok".
    session_->EndOfInput(out);
    EXPECT_EQ(out.str(), "quit\n");
    EXPECT_TRUE(probe->quitHookRan);
}

TEST_F(SessionTest, LocationAndPositionChangeTheServiceFromThatMoment) {
    Location& location = platform_->platform().location;
    EXPECT_EQ(Run("location off"), "ok\n");
    EXPECT_FALSE(location.IsEnabledByUser());
    EXPECT_EQ(Run("location fail"), "ok\n");
    // A failing service still counts as switched on by the user; the failure shows only once the
    // service has been started.
    EXPECT_TRUE(location.IsEnabledByUser());
    location.Start();
    // 1.1 s of virtual time is enough for the start to end in its failure.
    Run("wait 1.1");
    EXPECT_EQ(location.Status(), LocationStatus::Failed);
    EXPECT_EQ(Run("position -33.45,-70.66"), "ok\n");
    EXPECT_EQ(Run("location on"), "ok\n");  // the running service settles on the new fix
    // No frame runs between the command and this check: the change takes effect at once, even on a
    // service that had failed.
    EXPECT_EQ(location.Status(), LocationStatus::Running);
    EXPECT_EQ(location.LastFix().latitude, -33.45f);
    EXPECT_EQ(location.LastFix().longitude, -70.66f);
    EXPECT_EQ(Run("location stuck"), "ok\n");
    // A running service has already settled, so it is stopped and started again to go through a
    // start in the stuck mode.
    location.Stop();
    location.Start();
    // Well beyond the 1.1 s in which the start above came to its end, so a service still
    // initializing is really stuck.
    Run("wait 3");
    EXPECT_EQ(location.Status(), LocationStatus::Initializing);

    EXPECT_EQ(Run("location maybe"), "error: location needs on, off, fail or stuck, not \"maybe\"\n");
    EXPECT_EQ(Run("position 200,0"), "error: position needs LAT,LON in degrees, not \"200,0\"\n");
    EXPECT_EQ(Run("position"), "error: position needs LAT,LON in degrees, not \"\"\n");
}

TEST_F(SessionTest, UnknownAndEmptyLines) {
    // Blank lines and comments get no reply at all, not even "ok", so a caller must not wait for
    // one.
    EXPECT_EQ(Run(""), "");
    EXPECT_EQ(Run("   "), "");
    EXPECT_EQ(Run("# a comment for the reader of a script"), "");
    EXPECT_EQ(Run("jump Main/X"), "error: unknown command \"jump\"\n");
    EXPECT_EQ(Run("SCREEN"), "error: unknown command \"SCREEN\"\n");
    // The scene is empty in this test, so a correct screen command prints only "ok".
    EXPECT_EQ(Run("screen\r"), "ok\n");  // a CR LF line end
    EXPECT_EQ(Run("screen please"), "error: screen takes no argument\n");
    // Run expects Continue here: a quit with an argument is refused and the session goes on.
    EXPECT_EQ(Run("quit now"), "error: quit takes no argument\n");
}

TEST_F(SessionTest, RunsTheAppScene) {
    Settings settings = options_.settings;
    // Both addresses are on loopback, so requests made by the app's scene to its server stay on
    // this machine.
    settings.primary = settings.fallback = "http://127.0.0.1:9/tolvane/";
    BuildScene(*scene_, settings);
    std::string screen = Run("screen");
    EXPECT_EQ(screen.rfind("Start active=1\n", 0), 0u) << screen;
    EXPECT_EQ(screen.substr(screen.size() - 3), "ok\n");
    // The panel exists from the start but is not shown yet, so get finds it while the first panel
    // on screen is Start.
    EXPECT_EQ(Run("get Main"), "Main active=0\nok\n");
    EXPECT_EQ(Run("frames 3"), "ok\n");
}

}  // namespace
}  // namespace tolvane
