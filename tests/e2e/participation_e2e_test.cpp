// The participation end to end: tolvane-headless, started as a user would start the app, against a
// scripted server on loopback. One phone, one storage folder, several runs of the app over two days.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "protocol/counts.h"
#include "protocol/geo.h"
#include "protocol/handshake.h"
#include "protocol/lists.h"
#include "protocol/names.h"
#include "protocol/words.h"
#include "tests/e2e/headless_session.h"
#include "tests/e2e/scripted_server.h"

namespace tolvane::e2e {
namespace {

const std::string kBase = "/tolvane/";
const std::string kAdd = kBase + protocol::kRegister;
const std::string kConfirm = kBase + protocol::kParticipate;
const std::string kNumber = kBase + protocol::kCount;
const std::string kSaved(protocol::Word(protocol::Participation::Saved));
const std::string kGeo = "/geo";

class Participation : public ::testing::Test {
  protected:
    ScriptedServer server;
    std::string storage;

    void SetUp() override {
        ASSERT_NE(server.Port(), 0) << "no loopback port";
        storage =
            (std::filesystem::temp_directory_path() / ("tolvane-e2e-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(storage);
        std::filesystem::create_directories(storage);
        // The handshake hands out the lookup template, no notice, the update page and the ad settings.
        server.Route(
            kBase + protocol::kHandshake,
            {200, protocol::WriteHandshake({server.Base() + "geo?lat=|&lon=|&fmt=json", "txt", "none", "0",
                                            server.Base() + "app", "video", "true", "10"})});
        server.Route(kBase + protocol::kCountries, {200, protocol::WriteLines({"Spain", "France"})});
        server.Route(kGeo, {200, GeoReply("Paris")});
        server.Route(kBase + protocol::DatesFile("France"),
                     {200, protocol::WriteLines({"01/09/2021", "14/09/2021"})});
        server.Route(kBase + protocol::CitiesFile("France"), {200, protocol::WriteLines({"Paris", "Lyon"})});
        server.Route(kAdd, {200, kSaved});
        server.Route(kConfirm, {200, kSaved});
        server.Route(kNumber, {200, protocol::WriteCount("1523", "87")});
    }
    void TearDown() override { std::filesystem::remove_all(storage); }

    // A run of the app on this phone, its virtual clock starting at `now`.
    std::unique_ptr<HeadlessSession> Start(const std::string& now) {
        const std::string base = server.Base() + "tolvane/";
        return std::make_unique<HeadlessSession>(
            TOLVANE_HEADLESS,
            std::vector<std::string>{"--primary", base, "--fallback", base, "--storage", storage,
                                     "--language", "English", "--now", now, "--position",
                                     "48.856613,2.352222"},
            storage + "/headless.log");
    }
};

TEST_F(Participation, OnePhoneOverTwoDays) {
    const std::string validated = "Paris (France)\n14/09/2021\nYour participation in the event is validated.";

    // First start on a protest day: a new identity, registered and stored; the screen finished 5 s later.
    auto app = Start("2021/09/14/12/0/0");
    ASSERT_TRUE(app->Running());
    ASSERT_TRUE(app->Send("wait 4").Ok());
    ASSERT_EQ(server.Count(kAdd), 1);
    const auto added = server.Last(kAdd).Fields();
    ASSERT_EQ(added.size(), 2u);
    const std::string id = added[0].substr(std::string("idUser=").size());
    EXPECT_EQ(id.size(), 12u);
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c); })) << id;
    EXPECT_EQ(added[1], "idCountry=France");
    EXPECT_EQ(server.Last(kGeo).target, "/geo?lat=48.85661&lon=2.352222&fmt=json");
    EXPECT_EQ(app->State().rfind(id + "|France|Paris|13/09/2021|2021/09/13/12/0/", 0), 0u) << app->State();
    EXPECT_EQ(app->Text("Main/MessageText"), "France\nParis\nSeting up... Please wait.");
    ASSERT_TRUE(app->Send("wait 5").Ok());
    EXPECT_EQ(app->Text("Main/MessageText"), "");
    EXPECT_EQ(app->Attribute("Main/WindowMask", "active"), "0");
    EXPECT_EQ(app->Attribute("Main/ButonManifest", "clickable"), "1");
    EXPECT_EQ(app->Attribute("Popup/MessagePopup", "active"), "0");

    // The participation: the button held while it runs, then the validation and the counts.
    ASSERT_TRUE(app->Send("click Main/ButonManifest").Ok());
    EXPECT_EQ(app->Attribute("Main/ButonManifest", "clickable"), "0");
    ASSERT_TRUE(app->Send("wait 3").Ok());
    EXPECT_EQ(
        server.Last(kConfirm).Fields(),
        (std::vector<std::string>{"idUser=" + id, "idCountry=France", "idCity=Paris", "idDate=14/09/2021"}));
    EXPECT_EQ(app->Attribute("Main/ButonManifest", "clickable"), "1");
    EXPECT_EQ(app->Text("Main/MessageText"), validated);
    EXPECT_EQ(app->Text("Main/MessagePaysDate"), "France\n1523\nParis\n87");
    EXPECT_EQ(app->Attribute("Main/MessageBackground", "active"), "1");
    EXPECT_EQ(app->Attribute("Main/ButonRefresh", "active"), "1");
    const std::string stored = app->State();
    EXPECT_EQ(stored.rfind(id + "|France|Paris|14/09/2021|2021/09/14/12/0/", 0), 0u) << stored;

    // A second press the same day: refused by the app itself, nothing asked of the server.
    const int lookups = server.Count(kGeo);
    ASSERT_TRUE(app->Send("click Main/ButonManifest").Ok());
    ASSERT_TRUE(app->Send("wait 1").Ok());
    EXPECT_EQ(app->Text("Popup/MessagePopup"),
              "You have already validated your participation in today's event.");
    EXPECT_EQ(server.Count(kConfirm), 1);
    EXPECT_EQ(server.Count(kGeo), lookups);
    ASSERT_TRUE(app->Send("click Popup/ButtonOk").Ok());

    // A refresh within 2 minutes of the participation: the waiting popup, no count asked.
    ASSERT_TRUE(app->Send("click Main/ButonRefresh").Ok());
    ASSERT_TRUE(app->Send("wait 0.5").Ok());
    EXPECT_EQ(app->Text("Popup/MessagePopup"), "Protesters number next Update in\n\n2 Min(s)");
    EXPECT_EQ(server.Count(kNumber), 1);
    ASSERT_TRUE(app->Send("click Popup/ButtonOk").Ok());
    EXPECT_EQ(app->State(), stored);
    ASSERT_TRUE(app->Send("quit").Ok());
    EXPECT_EQ(app->Finish(), 0);

    // A restart, a few minutes later and a few streets away: the place looked up again and stored, no new
    // registration, and the validation text once the screen is finished.
    server.Route(kGeo, {200, GeoReply("Saint Denis (93)")});
    app = Start("2021/09/14/12/5/0");
    ASSERT_TRUE(app->Send("wait 4").Ok());
    EXPECT_EQ(app->State(),
              id + "|France|SaintDenis|14/09/2021" + stored.substr(stored.find("|2021/09/14/")));
    EXPECT_EQ(app->Text("Main/MessageText"), "France\nSaintDenis\nSeting up... Please wait.");
    ASSERT_TRUE(app->Send("wait 5").Ok());
    EXPECT_EQ(app->Text("Main/MessageText"),
              "SaintDenis (France)\n14/09/2021\nYour participation in the event is validated.");
    EXPECT_EQ(app->Attribute("Main/ButonRefresh", "active"), "1");
    EXPECT_EQ(server.Count(kAdd), 1);
    ASSERT_TRUE(app->Send("quit").Ok());
    EXPECT_EQ(app->Finish(), 0);

    // The next day, without a protest: the simulation, nothing sent, nothing stored.
    app = Start("2021/09/15/9/30/0");
    ASSERT_TRUE(app->Send("wait 9").Ok());
    const std::string restarted = app->State();
    ASSERT_TRUE(app->Send("click Main/ButonManifest").Ok());
    ASSERT_TRUE(app->Send("wait 0.5").Ok());
    EXPECT_EQ(app->Text("Popup/MessagePopup"),
              "There is no demonstration today. Following displayed infos is a simulation.");
    EXPECT_EQ(app->Attribute("Main/ButonManifest", "clickable"), "1");
    ASSERT_TRUE(app->Send("click Popup/ButtonOk").Ok());
    ASSERT_TRUE(app->Send("wait 3").Ok());
    EXPECT_EQ(app->Text("Main/MessageText"),
              "SaintDenis (France)\n15/09/2021\nYour participation in the event is validated.");
    EXPECT_EQ(server.Count(kConfirm), 1);
    EXPECT_EQ(server.Count(kNumber), 1);
    EXPECT_EQ(server.Count(kAdd), 1);
    EXPECT_EQ(app->State(), restarted);
    ASSERT_TRUE(app->Send("quit").Ok());
    EXPECT_EQ(app->Finish(), 0);
}

// Each location failure at a first start, made from the command line: the kind-3 popup, whose closing runs
// the user set-up again, and nothing registered.
TEST_F(Participation, LocationFailuresAtFirstStart) {
    struct Case {
        const char* location;
        CannedReply lookup;
        const char* popup;
    };
    const std::vector<Case> cases = {
        {"off",
         {200, GeoReply("Paris")},
         "You must activate Location on your phone to validate the city you demonstrate from."},
        {"stuck", {200, GeoReply("Paris")}, "Location error. Please try again outside."},
        {"fail", {200, GeoReply("Paris")}, "Location error. Please try again outside."},
        {"on", {500, "busy"}, "Network Location error. Please try again in a few minutes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        std::filesystem::remove_all(storage + "/DCIM");
        server.Route(kGeo, c.lookup);
        const std::string base = server.Base() + "tolvane/";
        HeadlessSession app(TOLVANE_HEADLESS,
                            {"--primary", base, "--fallback", base, "--storage", storage, "--now",
                             "2021/09/14/12/0/0", "--location", c.location},
                            storage + "/headless.log");
        ASSERT_TRUE(app.Send("wait 25").Ok());
        EXPECT_EQ(app.Text("Popup/MessagePopup"), c.popup);
        EXPECT_EQ(app.Text("Main/MessageText"), "");
        ASSERT_TRUE(app.Send("click Popup/ButtonOk").Ok());
        ASSERT_TRUE(app.Send("wait 25").Ok());
        EXPECT_EQ(app.Attribute("Popup/MessagePopup", "active"), "1");  // raised again, not the old label
        EXPECT_EQ(app.Text("Popup/MessagePopup"), c.popup);
        EXPECT_EQ(server.Count(kAdd), 0);
        ASSERT_TRUE(app.Send("quit").Ok());
        EXPECT_EQ(app.Finish(), 0);
    }
}

}  // namespace
}  // namespace tolvane::e2e
