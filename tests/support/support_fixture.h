#pragma once
// The panels the support windows reach (Main, Popup, Donate, DonateWeb), all inactive as in the app, built
// by the support builder alone over the fake platform, with the shared records reset around each case.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/WebClass.h"
#include "app/scene/BuildScene.h"
#include "platform/fake/fake_platform.h"
#include "platform/scene.h"

namespace tolvane::support_test {

inline constexpr const char* kFallback = "http://fallback.example/tolvane/";
inline constexpr const char* kGameId = "1234567";

class SupportTest : public ::testing::Test {
protected:
    SupportTest() {
        ResetShared();
        LanguageClass::CreateEnglishText();
        WebClass::Configure("https://primary.example/tolvane/", kFallback);
    }
    ~SupportTest() override {
        scene.reset();  // before the platform it runs on
        ResetShared();
    }

    // `beforeBuild` may attach controllers (the main window's) before the support builder runs.
    template <class Before>
    void Build(Platform& platform, Before beforeBuild) {
        scene = std::make_unique<Scene>(platform);
        for (const char* panel : {"Main", "Popup", "Donate", "DonateWeb"}) Add(scene->Root(), panel, kPanel, false);
        beforeBuild(*scene);
        Settings settings;
        settings.fallback = kFallback;
        settings.gameId = kGameId;
        BuildSupportPanels(*scene, settings);
    }
    void Build() {
        Build(fake.platform, [](Scene&) {});
    }

    Element& E(const std::string& path) {
        Element* e = scene->Find(path);
        if (!e) throw std::runtime_error("no element " + path);
        return *e;
    }
    void Frames(int n) { fake.RunFrames(*scene, n); }
    const std::string& Popup() const { return AccountClass::Compte.MessagePopupText; }

    static void ResetShared() {
        AccountClass::ResetForTests();
        WebClass::ResetForTests();
        LanguageClass::ResetForTests();
    }

    FakePlatform fake;
    std::unique_ptr<Scene> scene;  // after the platform: destroyed first
};

}  // namespace tolvane::support_test
