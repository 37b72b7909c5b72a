#pragma once
// One app for the controller tests: the records the windows share reset before and after, the fake
// platform on its virtual clock, and the scene the app builds (BuildScene), driven by path the way a user
// and the headless shell drive it. Tests check what they check; none rebuilds the world by hand.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "app/scene/Settings.h"
#include "platform/fake/fake_platform.h"
#include "platform/scene.h"

namespace tolvane {

// Resets AccountClass, WebClass and LanguageClass when made and again when destroyed, so that no case
// sees what the one before it left.
class SharedStateGuard {
  public:
    SharedStateGuard() { Reset(); }
    ~SharedStateGuard() { Reset(); }
    SharedStateGuard(const SharedStateGuard&) = delete;
    SharedStateGuard& operator=(const SharedStateGuard&) = delete;
    static void Reset();
};

// Tuesday 14/09/2021 at noon, a protest day of the canned servers.
inline constexpr DateTime kTuesdayNoon{2021, 9, 14, 12, 0, 0};

class TestWorld {
  public:
    // Whether the Start panel stays active, as in the app: the start-up chain (translations, handshake,
    // permissions, then the main window) runs from the first frame. Off, every panel waits to be opened.
    enum class StartUp { Runs, Off };

    explicit TestWorld(DateTime now = kTuesdayNoon, Settings settings = Settings{},
                       StartUp startUp = StartUp::Off);
    virtual ~TestWorld() = default;
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // The element at a path ("Main/ButonManifest"); a missing one ends the test.
    Element& E(const std::string& path);
    bool Active(const std::string& path) { return E(path).ActiveInScene(); }
    // The element's own flag, whatever its parents say.
    bool ActiveSelf(const std::string& path) { return E(path).ActiveSelf(); }
    std::string Text(const std::string& path) { return E(path).Text(); }
    // Clicks the button at `path` as a user does; one that is not active in the scene or not clickable
    // ends the test.
    void Click(const std::string& path);
    // Types into the input field at `path` as a user does (clipped, change handlers run).
    void Type(const std::string& path, const std::string& text);
    // The first controller of type T attached to the element at `path`; none ends the test.
    template <class T>
    T& ControllerAt(const std::string& path) {
        for (Controller* c : E(path).Controllers())
            if (auto* t = dynamic_cast<T*>(c)) return *t;
        throw std::runtime_error("no such controller on " + path);
    }

    void Frames(int n = 1) { fake.RunFrames(scene, n); }
    void RunFor(double seconds) { fake.RunFor(scene, seconds); }
    // Activates a panel and runs the frame in which its window fills itself.
    void Open(const std::string& panel);

    // The state file as the app keeps it ("none" when there is none, "unreadable" when it cannot be read),
    // and one written in its place.
    std::string StateFile();
    void WriteStateFile(const std::string& content);

    static std::string T(const std::string& key);

    // A fresh scene on `platform`, built as the app builds it (a restart of the app); `scene` names it.
    void Rebuild(Platform& platform);
    // Tears the scene down (its controllers' OnDestroy run); Rebuild makes the next one.
    void DestroyScene() { slot_.reset(); }

  private:
    SharedStateGuard guard_;  // first: made before and destroyed after everything below
    Settings settings_;
    StartUp startUp_;

  public:
    FakePlatform fake;

  private:
    std::optional<Scene> slot_;

  public:
    // Always the scene of the moment: Rebuild makes the new one in the same place.
    Scene& scene;
};

}  // namespace tolvane
