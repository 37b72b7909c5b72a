#pragma once
// The main window in the test world, the start-up not run: each case opens the main window as a start
// or a restart. A canned server answers every exchange of the participation; tests change one route to
// make a fault.

#include <gtest/gtest.h>

#include <string>

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/StateFile.h"
#include "app/core/WebClass.h"
#include "app/main/ManageApp.h"
#include "protocol/counts.h"
#include "protocol/geo.h"
#include "protocol/lists.h"
#include "protocol/names.h"
#include "protocol/words.h"
#include "tests/world/TestWorld.h"

namespace tolvane::testing {

inline const std::string kBase = "https://srv.test/tolvane/";
inline const std::string kGeoTemplate = "https://geo.test/reverse?lat=|&lon=|&lang=en";
inline const std::string kGeoUrl = "https://geo.test/reverse?lat=48.85661&lon=2.352222&lang=en";
inline const std::string kAdd = kBase + protocol::kRegister;
inline const std::string kConfirm = kBase + protocol::kParticipate;
inline const std::string kNumber = kBase + protocol::kCount;
inline const std::string kDates = kBase + protocol::DatesFile("France");
inline const std::string kCities = kBase + protocol::CitiesFile("France");

// The server's answer to a registration or a participation.
inline FakeReply Said(protocol::Participation outcome) {
    return FakeReply::Ok(std::string(protocol::Word(outcome)));
}

// The reverse-geolocation reply for a place, as the server's own geocoder answers.
inline std::string GeoReplyFor(const std::string& country, const std::string& city) {
    return protocol::WriteGeoAnswer(48.85661, 2.352222, {"FR", country, city, city});
}

class Participation : public ::testing::Test, public TestWorld {
  protected:
    Participation() : TestWorld(kTuesdayNoon, Settings{kBase, "http://fallback.test/tolvane/", "1234567"}) {
        LanguageClass::CreateEnglishText();
        WebClass::WebSite.GeoLoc = kGeoTemplate;
        WebClass::AllCountriesOpened = {"Spain", "France", "C\xC3\xB4te d'Ivoire"};
        AccountClass::Compte.MessageNotification = "none";
        fake.location.initSeconds = 0.5;
        fake.http.Route(kGeoUrl, FakeReply::Ok(GeoReplyFor("France", "Paris")));
        fake.http.Route(kDates,
                        FakeReply::Ok(protocol::WriteLines({"01/09/2021", "14/09/2021", "15/09/2021"})));
        fake.http.Route(kCities, FakeReply::Ok(protocol::WriteLines({"Paris", "Lyon"})));
        fake.http.Route(kAdd, Said(protocol::Participation::Saved));
        fake.http.Route(kConfirm, Said(protocol::Participation::Saved));
        fake.http.Route(kNumber, FakeReply::Ok(protocol::WriteCount("1523", "87")));
    }

    Element& main = TestWorld::E("Main");
    Element& popup = TestWorld::E("Popup");
    ManageApp& app = ControllerAt<ManageApp>("Main");

    // A first start: no state file; the new user is registered and the mask lifts 5 s after the lookup.
    void StartNewUser() {
        main.SetActive(true);
        RunFor(9);
    }
    // A restart from this state file.
    void Restart(const std::string& stateFile) {
        WriteStateFile(stateFile);
        main.SetActive(true);
        RunFor(9);
    }
    // A restarted user who has not taken part today, the start-up over and the popup cleared.
    void Settled() {
        Restart("0A1B2C3D4E5F|France|Paris|13/09/2021|2021/09/13/18/5/3|2021/09/13/18/4/59");
        ASSERT_EQ(Account().MessagePopupText, "");
        fake.http.ClearLog();
    }
    // The participation button, pressed.
    void LetsProtest() { Click("Main/ButonManifest"); }

    // The location service back to switched on, stopped, and settling on Paris in 0.5 s.
    void ResetLocation() {
        fake.location.Stop();
        fake.location.enabled = true;
        fake.location.outcome = LocationStatus::Running;
        fake.location.initSeconds = 0.5;
        fake.location.fix = {48.856613f, 2.352222f};
    }
    static AccountClass::Account& Account() { return AccountClass::Compte; }
    static std::string Message(const char* key, const char* kind) {
        return LanguageClass::Text(key) + "|" + kind;
    }
    // An element of the main window.
    Element& E(const char* name) { return TestWorld::E(std::string("Main/") + name); }
    // The form fields of the last request to `url`, as "name=value" in order.
    std::vector<std::string> Fields(const std::string& url) {
        std::vector<std::string> out;
        if (auto* r = fake.http.Last(url))
            for (auto& f : r->form) out.push_back(f.name + "=" + f.value);
        return out;
    }
};

}  // namespace tolvane::testing
