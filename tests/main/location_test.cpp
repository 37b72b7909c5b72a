// Location and city lookup: the fix, the lookup, the open-country test and the hand-over by code.

#include "tests/main/participation_fixture.h"

namespace tolvane::testing {
namespace {

using Location = Participation;

// Follows the way from a start of the app, or a direct call with a caller's code, to a known
// place: waiting for the location service, asking the lookup server, testing whether the country
// is open, and carrying on as the code demands. Direct calls are made after Settled, so that the
// start's own lookup is out of the way. Time passes only through RunFor, and several tests
// therefore stop just before and just after a deadline to pin it down.
TEST_F(Location, RestartStoresTheLookedUpPlaceAndFinishesTheScreen) {
    // The blank and the bracketed number must both go: "Saint Denis (93)" is stored as
    // "SaintDenis".
    fake.http.Route(kGeoUrl, FakeReply::Ok(GeoReplyFor("France", "Saint Denis (93)")));
    Restart("0A1B2C3D4E5F|France|Paris|14/09/2021|2021/09/14/11/0/0|2021/09/13/18/4/59");
    EXPECT_EQ(fake.http.Count(kGeoUrl), 1);
    EXPECT_EQ(Account().City, "SaintDenis");
    // Only the city field changes; the identifier, the dates and the stamps are written back as
    // they were read.
    EXPECT_EQ(StateFile(), "0A1B2C3D4E5F|France|SaintDenis|14/09/2021|2021/09/14/11/0/0|2021/09/13/18/4/59");
    EXPECT_EQ(fake.http.Count(kAdd), 0);
    EXPECT_EQ(fake.http.Count(kCities), 1);
    // Taken part today already: the validation text and the refresh button once the screen is finished.
    EXPECT_EQ(E("MessageText").Text(),
              "SaintDenis (France)\n14/09/2021\nYour participation in the event is validated.");
    EXPECT_TRUE(E("ButonRefresh").ActiveSelf());
    EXPECT_TRUE(E("ButonManifest").Interactable());
    EXPECT_FALSE(E("WindowMask").ActiveSelf());
    EXPECT_EQ(fake.location.stops, 1);
}

TEST_F(Location, RestartShowsTheSetUpTextForFiveSeconds) {
    // The stored day is the 13th and not today, so this start ends with an empty text and no
    // refresh button, unlike the test above.
    WriteStateFile("0A1B2C3D4E5F|France|Paris|13/09/2021|2021/09/13/18/5/3|2021/09/13/18/4/59");
    main.SetActive(true);
    fake.RunFor(scene, 2.5);  // the lookup has answered
    EXPECT_EQ(E("MessageText").Text(), "France\nParis\nSeting up... Please wait.");
    EXPECT_FALSE(E("ButonManifest").Interactable());
    // The lookup answers at about 2 s and the text stays for 5 s more: at 6.9 s it is still up, at
    // 7.1 s the button is free.
    fake.RunFor(scene, 4.4);
    EXPECT_FALSE(E("ButonManifest").Interactable());
    fake.RunFor(scene, 0.2);
    EXPECT_EQ(E("MessageText").Text(), "");
    EXPECT_TRUE(E("ButonManifest").Interactable());
    EXPECT_FALSE(E("ButonRefresh").ActiveSelf());
}

TEST_F(Location, AReplyWithoutTheKeysKeepsThePlaceItHad) {
    // A good reply that lacks the place is no error: the country and city from the state file
    // remain and no popup appears.
    fake.http.Route(kGeoUrl, FakeReply::Ok("{\n}\n"));
    Restart("0A1B2C3D4E5F|France|Lyon|13/09/2021|2021/09/13/18/5/3|2021/09/13/18/4/59");
    EXPECT_EQ(Account().Country, "France");
    EXPECT_EQ(Account().City, "Lyon");
    EXPECT_EQ(Account().MessagePopupText, "");
}

TEST_F(Location, LookupAskedWithTheFixInGeneralForm) {
    Settled();
    fake.location.fix = {-0.00005f, 10.5f};
    // The route matches only this exact text, so a latitude written as -0.00005 or with another
    // exponent form would miss it.
    fake.http.Route("https://geo.test/reverse?lat=-5E-05&lon=10.5&lang=en",
                    FakeReply::Ok(GeoReplyFor("Spain", "Madrid")));
    // A new country brings its own list downloads. The date file needs an entry, because an empty
    // one closes the app; the city file may be empty.
    fake.http.Route(kBase + "manifsSpain.txt", FakeReply::Ok("14/09/2021\n"));
    fake.http.Route(kBase + "manifsvillesSpain.txt", FakeReply::Ok(""));
    app.StartVerifyUserLocation(ManageApp::kRestart);
    fake.RunFor(scene, 3);
    EXPECT_EQ(Account().Country, "Spain");
    EXPECT_EQ(Account().City, "Madrid");
}

TEST_F(Location, AStoppedServiceCountsAsAFixAndKeepsTheLastOne) {
    Settled();  // the last fix is Paris
    fake.location.outcome = LocationStatus::Stopped;
    // A decoy: the lookup must still ask for the earlier place, so a request with these
    // coordinates would not be counted under kGeoUrl.
    fake.location.fix = {1, 1};
    app.StartVerifyUserLocation(ManageApp::kRestart);
    fake.RunFor(scene, 3);
    EXPECT_EQ(fake.http.Count(kGeoUrl), 1);
    EXPECT_EQ(Account().MessagePopupText, "");
}

// The fix arrives during wait N of at most 20: during the 20th it is one wait too late.
TEST_F(Location, TheTwentiethWaitIsOneTooMany) {
    Settled();
    // A fix after 18.5 s falls in the 19th one-second wait and is used; one after 19.5 s falls in
    // the 20th and is reported as a failure.
    for (double settles : {18.5, 19.5}) {
        SCOPED_TRACE(settles);
        Account().MessagePopupText.clear();
        fake.http.ClearLog();
        // The service must start again from rest, otherwise the new settling time would have no
        // effect.
        fake.location.Stop();
        fake.location.initSeconds = settles;
        app.StartVerifyUserLocation(ManageApp::kRestart);
        EXPECT_EQ(E("MessageText").Text(), "Location of your city...");
        fake.RunFor(scene, 25);
        EXPECT_EQ(fake.http.Count(kGeoUrl), settles < 19 ? 1 : 0);
        EXPECT_EQ(Account().MessagePopupText,
                  settles < 19 ? "" : Message("CP_ErrorNetworkLocalisation", "3"));
        // Lets the delayed steps of this round run out before the next one starts.
        fake.RunFor(scene, 6);
    }
}

TEST_F(Location, LocationSwitchedOffAtStartAsksAfterTwoSeconds) {
    fake.location.enabled = false;
    main.SetActive(true);
    fake.RunFor(scene, 1.02);  // the state file read: a new user, code 1
    EXPECT_EQ(Account().MessagePopupText, "");
    // The state file is read at about 1 s and the message follows 2 s later: nothing at 2.92 s,
    // the popup at 3.12 s. The service is not started at all while location is off.
    fake.RunFor(scene, 1.9);
    EXPECT_EQ(Account().MessagePopupText, "");
    fake.RunFor(scene, 0.2);
    EXPECT_EQ(Account().MessagePopupText, Message("CP_Activate_Location", "3"));
    EXPECT_TRUE(popup.ActiveSelf());
    EXPECT_EQ(fake.location.starts, 0);
    EXPECT_EQ(StateFile(), "");  // nothing stored for a user that was never located
}

// Every row of the failure table, for each caller's code.
struct Failure {
    const char* name;
    // A plain function pointer is enough, since each setup captures nothing and works on the fake
    // it is given or on static data.
    void (*make)(FakePlatform&);
    const char* key;
};

TEST_F(Location, FailuresTellTheUserByCode) {
    const std::vector<Failure> failures = {
        {"switched off", [](FakePlatform& f) { f.location.enabled = false; }, "CP_Activate_Location"},
        {"no fix in 20 s", [](FakePlatform& f) { f.location.outcome = LocationStatus::Initializing; },
         "CP_ErrorNetworkLocalisation"},
        {"service failed", [](FakePlatform& f) { f.location.outcome = LocationStatus::Failed; },
         "CP_ErrorNetworkLocalisation"},
        // No answer at all: the phone is offline, and the message says it is the network.
        {"lookup unreachable", [](FakePlatform& f) { f.http.Route(kGeoUrl, FakeReply::Unreachable()); },
         "CP_ErrorNoNetwork"},
        {"lookup error status", [](FakePlatform& f) { f.http.Route(kGeoUrl, FakeReply::Status(500, "{}")); },
         "CP_ErrorNetworkLocalisationReturn"},
        {"template without its pieces",
         [](FakePlatform&) { WebClass::WebSite.GeoLoc = "https://geo.test/r?lat="; },
         "CP_ErrorNetworkLocalisationReturn"},
    };
    Settled();
    const std::string stored = StateFile();
    for (const auto& f : failures) {
        for (int code : {1, 2, 3}) {
            SCOPED_TRACE(std::string(f.name) + ", code " + std::to_string(code));
            ResetLocation();
            fake.http.Route(kGeoUrl, FakeReply::Ok(GeoReplyFor("France", "Paris")));
            WebClass::WebSite.GeoLoc = kGeoTemplate;
            f.make(fake);
            Account().MessagePopupText.clear();
            popup.SetActive(false);
            E("ButonManifest").SetInteractable(false);

            app.StartVerifyUserLocation(code);
            fake.RunFor(scene, 25);

            EXPECT_EQ(Account().MessagePopupText, Message(f.key, code == 2 ? "1" : "3"));
            EXPECT_TRUE(popup.ActiveSelf());
            EXPECT_EQ(E("ButonManifest").Interactable(), code == 2);
            EXPECT_EQ(E("MessageText").Text(), "");
            EXPECT_EQ(StateFile(), stored);
            EXPECT_EQ(fake.http.Count(kAdd) + fake.http.Count(kConfirm) + fake.http.Count(kDates), 0);
        }
    }
    EXPECT_EQ(fake.device.quits, 0);
}

TEST_F(Location, ACountryThatIsNotOpenClosesTheApp) {
    // Open countries are compared whole and case-sensitively.
    fake.http.Route(kGeoUrl, FakeReply::Ok(GeoReplyFor("france", "Paris")));
    WriteStateFile("0A1B2C3D4E5F|France|Paris|13/09/2021|2021/09/13/18/5/3|2021/09/13/18/4/59");
    main.SetActive(true);
    fake.RunFor(scene, 2.5);
    EXPECT_EQ(Account().MessagePopupText,
              "france\n\nThis App is not available yet in this country. Please try again later.|0");
    EXPECT_TRUE(E("ButonManifest").Interactable());
    EXPECT_EQ(fake.http.Count(kDates), 0);
    // The refused place is not saved, so the record still names the last accepted one.
    EXPECT_EQ(StateFile(), "0A1B2C3D4E5F|France|Paris|13/09/2021|2021/09/13/18/5/3|2021/09/13/18/4/59");
    fake.RunFor(scene, 5.4);  // 6 s after the answer, which came at about 2 s
    EXPECT_EQ(fake.device.quits, 0);
    fake.RunFor(scene, 0.3);
    EXPECT_EQ(fake.device.quits, 1);
}

}  // namespace
}  // namespace tolvane::testing
