#pragma once
// The windows of the calendar and information areas on the fake platform: the panels in the app's order,
// the main window's controller (never started, so only its refresh pacing is used) and the real builders
// of the Info, Calendar, Villes, VillesDetail and Contact panels.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/ManageApp.h"
#include "app/core/WebClass.h"
#include "app/scene/BuildScene.h"
#include "platform/fake/fake_platform.h"
#include "platform/scene.h"

namespace tolvane {

inline const std::string kBase = "https://counter.test/tolvane/";

using Fields = std::vector<std::pair<std::string, std::string>>;
// The form fields of a request, in the order sent; empty when there was no request.
inline Fields FormOf(const RequestState* request) {
    Fields out;
    if (request)
        for (const auto& f : request->form) out.emplace_back(f.name, f.value);
    return out;
}

class WindowsScene {
public:
    explicit WindowsScene(DateTime now = {2021, 9, 14, 12, 0, 0}) : fake(now), scene(fake.platform) {
        AccountClass::ResetForTests();
        WebClass::ResetForTests();
        LanguageClass::ResetForTests();
        LanguageClass::CreateEnglishText();
        WebClass::Configure(kBase, "https://fallback.test/tolvane/");
        for (const char* panel : {"Start", "Main", "Popup", "Info", "Calendar", "Villes", "VillesDetail", "Contact",
                                  "Donate", "DonateWeb"})
            Add(scene.Root(), panel, kPanel, std::string_view(panel) == "Start");
        scene.Attach<ManageApp>(*scene.Find("Main")).GoPopup = scene.Find("Popup");
        BuildInfoPanel(scene);
        BuildCalendarPanels(scene);
        BuildContactPanel(scene);
    }

    // The element at a path; a missing one fails the test at once.
    Element& E(const std::string& path) {
        Element* e = scene.Find(path);
        if (!e) throw std::runtime_error("no element " + path);
        return *e;
    }
    void Frames(int n = 1) { fake.RunFrames(scene, n); }
    // Activates a panel and runs the frame in which its window fills itself.
    void Open(const std::string& panel) {
        E(panel).SetActive(true);
        Frames();
    }
    void Click(const std::string& path) {
        if (!E(path).Click()) throw std::runtime_error("not clickable: " + path);
    }
    std::string Text(const std::string& path) { return E(path).Text(); }
    bool Active(const std::string& path) { return E(path).ActiveSelf(); }
    static std::string T(const std::string& key) { return LanguageClass::Text(key); }

    FakePlatform fake;
    Scene scene;
};

}  // namespace tolvane
