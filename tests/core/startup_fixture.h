#pragma once
// The Start, Main and Popup panels on the fake platform, with the shared statics reset for each case.

#include <gtest/gtest.h>

#include <string>

#include "app/core/StateFile.h"
#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/WebClass.h"
#include "app/main/GeoReply.h"
#include "app/scene/BuildScene.h"
#include "platform/fake/fake_platform.h"

namespace tolvane {

inline const std::string kPrimary = "https://primary.test/tolvane/";
inline const std::string kFallback = "http://fallback.test/tolvane/";
// A complete handshake reply: template, notice, download page, placement, test mode, video minutes.
inline const std::string kGeo = "https://geo.test/rev?lat=|&lon=|&fmt=txt";
inline const std::string kHandshake =
    kGeo + "[txt|Hello there|http://news.test/2021[https://store.test/app[rewardedVideo[false[15";

// One app: the fake platform and its scene, with fresh shared state.
class StartupWorld {
public:
    StartupWorld() {
        AccountClass::ResetForTests();
        WebClass::ResetForTests();
        LanguageClass::ResetForTests();
        for (const char* panel : {"Start", "Main", "Popup", "Info"})
            Add(scene.Root(), panel, kPanel, std::string(panel) == "Start");
        WebClass::Configure(kPrimary, kFallback);
        BuildStartupPanels(scene, Settings{});
    }

    Element& E(const std::string& path) {
        Element* e = scene.Find(path);
        if (!e) ADD_FAILURE() << "no element " << path;
        return e ? *e : scene.Root();
    }
    bool Active(const std::string& path) { return E(path).ActiveInScene(); }

    // A server that answers the handshake with `reply`, opens France and Belgium, and answers the
    // location step that follows the main window's start-up (Paris, France; registration "saved").
    void Serve(const std::string& reply = kHandshake, const std::string& base = kPrimary) {
        fake.http.Route(base + "test_connexion.php", FakeReply::Ok(reply));
        fake.http.Route(base + "countries.txt", FakeReply::Ok("France\nBelgium\n"));
        const std::string geo = reply.substr(0, reply.find('['));
        if (auto lookup = LookupAddress(geo, fake.location.fix.latitude, fake.location.fix.longitude))
            fake.http.Route(*lookup, FakeReply::Ok("{\n\"latitude\": 48.85,\n\"longitude\": 2.35,\n\"a\": 1,\n"
                                                   "\"b\": 2,\n\"c\": 3,\n\"countryName\": \"France\",\n"
                                                   "\"city\": \"Paris\",\n}"));
        fake.http.Route(base + "manifsFrance.txt", FakeReply::Ok("14/09/2021\n"));
        fake.http.Route(base + "manifsvillesFrance.txt", FakeReply::Ok("Paris\n"));
        fake.http.Route(base + "manif_add.php", FakeReply::Ok("saved"));
    }
    // How often the main window handed over to the location step (each hand-over starts the service).
    int HandOvers() const { return fake.location.starts; }
    // How often the location step went on to register a new user: the hand-over of status 1.
    int Registrations() const { return fake.http.Count(kPrimary + "manif_add.php"); }
    // Runs the whole start-up until the main window's panel is open (at most two seconds).
    void OpenMainWindow() {
        for (int i = 0; i < 200 && !Active("Main"); ++i) fake.RunFrames(scene, 1);
        ASSERT_TRUE(Active("Main"));
    }
    void Advance(double seconds) { fake.RunFor(scene, seconds); }

    std::string StateFile() { return StateFilePath(fake.files); }

    FakePlatform fake;
    Scene scene{fake.platform};
};

class StartupTest : public ::testing::Test, public StartupWorld {};

}  // namespace tolvane
