#pragma once
// The app's start-up in the test world: a canned server for the handshake and the location step after it.

#include <gtest/gtest.h>

#include <string>

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/StateFile.h"
#include "app/core/WebClass.h"
#include "protocol/geo.h"
#include "protocol/handshake.h"
#include "protocol/lists.h"
#include "protocol/names.h"
#include "protocol/words.h"
#include "tests/world/TestWorld.h"

namespace tolvane {

inline const std::string kPrimary = "https://primary.test/tolvane/";
inline const std::string kFallback = "http://fallback.test/tolvane/";
// A complete handshake reply: template, notice, download page, placement, test mode, video minutes.
inline const std::string kGeo = "https://geo.test/rev?lat=|&lon=|&fmt=txt";
inline const std::string kHandshake =
    protocol::WriteHandshake({kGeo, "txt", "Hello there", "http://news.test/2021", "https://store.test/app",
                              "rewardedVideo", "false", "15"});

// The reverse-geolocation reply for Paris, France.
inline const std::string kParisReply = protocol::WriteGeoAnswer(48.85, 2.35, {"FR", "France", "Paris", ""});

// One app in the test world, its start-up running from the first frame as in the app.
class StartupWorld : public TestWorld {
  public:
    StartupWorld() : TestWorld(kTuesdayNoon, Settings{kPrimary, kFallback, ""}, StartUp::Runs) {}

    // A server that answers the handshake with `reply`, opens France and Belgium, and answers the
    // location step that follows the main window's start-up (Paris, France; registration "saved").
    void Serve(const std::string& reply = kHandshake, const std::string& base = kPrimary) {
        fake.http.Route(base + protocol::kHandshake, FakeReply::Ok(reply));
        fake.http.Route(base + protocol::kCountries,
                        FakeReply::Ok(protocol::WriteLines({"France", "Belgium"})));
        const std::string geo = reply.substr(0, reply.find('['));
        if (auto lookup =
                protocol::LookupAddress(geo, fake.location.fix.latitude, fake.location.fix.longitude))
            fake.http.Route(*lookup, FakeReply::Ok(kParisReply));
        fake.http.Route(base + protocol::DatesFile("France"),
                        FakeReply::Ok(protocol::WriteLines({"14/09/2021"})));
        fake.http.Route(base + protocol::CitiesFile("France"),
                        FakeReply::Ok(protocol::WriteLines({"Paris"})));
        fake.http.Route(base + protocol::kRegister,
                        FakeReply::Ok(std::string(protocol::Word(protocol::Participation::Saved))));
    }
    // How often the main window handed over to the location step (each hand-over starts the service).
    int HandOvers() const { return fake.location.starts; }
    // How often the location step went on to register a new user: the hand-over of status 1.
    int Registrations() const { return fake.http.Count(kPrimary + protocol::kRegister); }
    // Runs the whole start-up until the main window's panel is open (at most two seconds).
    void OpenMainWindow() {
        for (int i = 0; i < 200 && !Active("Main"); ++i) fake.RunFrames(scene, 1);
        ASSERT_TRUE(Active("Main"));
    }
    void Advance(double seconds) { RunFor(seconds); }
};

class StartupTest : public ::testing::Test, public StartupWorld {};

}  // namespace tolvane
