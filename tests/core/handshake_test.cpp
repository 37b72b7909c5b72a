// The start-up handshake and the country list, from the permissions granted to the main window open.

#include "app/core/LastShown.h"
#include "protocol/names.h"
#include "tests/core/startup_fixture.h"

namespace tolvane {
namespace {

using HandshakeTest = StartupTest;

// This is the built-in English text of CP_ErrorNetwork_Close, so the comparisons below hold only
// while no language file has replaced that entry.
const std::string kClose = "Network error. Application will close. Please try again in a few minutes.";

TEST_F(HandshakeTest, AppliesTheReplyLoadsCountriesAndOpensTheMainWindow) {
    fake.device.language = "French";
    Serve();
    fake.http.Route(kPrimary + protocol::kCountries,
                    FakeReply::Ok("France\r\nBelgium\r\n\n\nC\xC3\xB4te d'Ivoire"));
    fake.RunFrames(scene, 1);
    EXPECT_TRUE(fake.device.runInBackground);
    EXPECT_EQ(fake.device.sleepTimeout, SleepTimeout::NeverSleep);
    EXPECT_EQ(AccountClass::Compte.LaDateNow, "14/09/2021");

    OpenMainWindow();
    const RequestState* post = fake.http.Last(kPrimary + protocol::kHandshake);
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->method, "POST");
    ASSERT_EQ(post->form.size(), 1u);
    EXPECT_EQ(post->form[0].name, "language");
    EXPECT_EQ(post->form[0].value, "French");

    const auto& a = AccountClass::Compte;
    EXPECT_EQ(WebClass::WebSite.GeoLoc, "https://geo.test/rev?lat=|&lon=|&fmt=txt");
    EXPECT_EQ(a.MessageNotificationType, "txt");
    EXPECT_EQ(a.MessageNotification, "Hello there");
    EXPECT_EQ(a.MessageNotificationUrl, "http://news.test/2021");
    EXPECT_EQ(WebClass::WebSite.AppUpdate, "https://store.test/app");
    EXPECT_EQ(a.VideoTypeDisplay, "rewardedVideo");
    EXPECT_FALSE(a.VideoTestMode);
    EXPECT_EQ(a.LastVideoMinuteBetween, 15);
    // Carriage returns stay part of the names; empty lines are not countries.
    EXPECT_EQ(WebClass::AllCountriesOpened,
              (std::vector<std::string>{"France\r", "Belgium\r", "C\xC3\xB4te d'Ivoire"}));
    EXPECT_EQ(E("Start/BackgroundImage").Picture(), "MainBackground");
    EXPECT_FALSE(Active("Popup"));
    EXPECT_EQ(WebClass::WebSite.Address, kPrimary);
}

TEST_F(HandshakeTest, ShortReplyAppliesWhatItHoldsAndGoesOn) {
    // Cut at "[", this gives two pieces: the address "geo|a|b" and a notice with a type and a text
    // but no link. The four pieces after the notice are absent.
    Serve("geo|a|b[txt|Notice only");
    OpenMainWindow();
    const auto& a = AccountClass::Compte;
    EXPECT_EQ(WebClass::WebSite.GeoLoc, "geo|a|b");
    EXPECT_EQ(a.MessageNotificationType, "txt");
    EXPECT_EQ(a.MessageNotification, "Notice only");
    EXPECT_EQ(a.MessageNotificationUrl, "");
    EXPECT_EQ(WebClass::WebSite.AppUpdate, "");
    // With their pieces absent, these two keep their starting values: test mode on and 10 minutes
    // between videos.
    EXPECT_TRUE(a.VideoTestMode);
    EXPECT_EQ(a.LastVideoMinuteBetween, 10);
}

// Unreachable, an error status or an empty answer: one switch to the fallback, which then serves everything.
TEST(HandshakeFallbackTest, FailedPrimaryFallsBackOnce) {
    for (FakeReply failure : {FakeReply::Unreachable(), FakeReply::Status(500), FakeReply::Ok("")}) {
        SCOPED_TRACE(failure.status);
        StartupWorld w;
        w.fake.http.Route(kPrimary + protocol::kHandshake, failure);
        w.fake.http.Route(kFallback + protocol::kHandshake, FakeReply::Ok(kHandshake));
        w.fake.http.Route(kFallback + protocol::kCountries, FakeReply::Ok("France\n"));
        w.Advance(1);

        EXPECT_EQ(w.fake.http.Count(kPrimary + protocol::kHandshake), 1);
        EXPECT_EQ(w.fake.http.Count(kFallback + protocol::kHandshake), 1);
        EXPECT_EQ(w.fake.http.Count(kPrimary + protocol::kCountries), 0);
        EXPECT_EQ(WebClass::WebSite.Address, kFallback);
        EXPECT_EQ(WebClass::WebSite.AddressPaypalSource, kFallback);
        EXPECT_TRUE(w.scene.Find("Main")->ActiveInScene());
        EXPECT_EQ(AccountClass::Compte.MessageNotification, "Hello there");
    }
}

TEST_F(HandshakeTest, SecondFailureShowsTheClosingPopupAndQuitsSixSecondsLater) {
    fake.http.Route(kPrimary + protocol::kHandshake, FakeReply::Status(404));
    fake.http.Route(kFallback + protocol::kHandshake, FakeReply::Ok(""));
    Advance(1);
    EXPECT_TRUE(Active("Popup"));
    EXPECT_EQ(E("Popup/MessagePopup").Text(), kClose);
    EXPECT_FALSE(Active("Popup/ButtonOk"));
    EXPECT_FALSE(Active("Popup/ButtonUpdate"));
    EXPECT_FALSE(Active("Main"));
    EXPECT_EQ(
        fake.http.Count(kPrimary + protocol::kCountries) + fake.http.Count(kFallback + protocol::kCountries),
        0);

    Advance(4.9);
    EXPECT_EQ(fake.device.quits, 0);
    Advance(0.2);
    EXPECT_EQ(fake.device.quits, 1);
    EXPECT_EQ(fake.device.sleepTimeout, SleepTimeout::SystemSetting);
    // Never more than two handshakes.
    Advance(10);
    EXPECT_EQ(
        fake.http.Count(kPrimary + protocol::kHandshake) + fake.http.Count(kFallback + protocol::kHandshake),
        2);
    EXPECT_EQ(fake.device.quits, 1);
}

// A participant who took part today and starts without the network still reads what the app last showed.
TEST_F(HandshakeTest, TheClosingPopupRepeatsWhatWasShownAfterTodaysParticipation) {
    fake.http.SetDefault(FakeReply::Unreachable());
    ASSERT_TRUE(KeepLastShown(fake.files, "13/09/2021", {"yesterday", "France\n1\nParis\n1"}));
    Advance(1);
    EXPECT_EQ(E("Popup/MessagePopup").Text(), kClose);  // another day's: not shown

    StartupWorld today;
    today.fake.http.SetDefault(FakeReply::Unreachable());
    ASSERT_TRUE(
        KeepLastShown(today.fake.files, "14/09/2021", {"Paris (France)\nvalidated", "France\n9\nParis\n3"}));
    today.Advance(1);
    EXPECT_EQ(today.E("Popup/MessagePopup").Text(),
              kClose + "\n\nParis (France)\nvalidated\n\nFrance\n9\nParis\n3");
    EXPECT_FALSE(today.Active("Popup/ButtonOk"));
}

TEST_F(HandshakeTest, BothAddressesAlikeMeansNoFallback) {
    WebClass::Configure(kPrimary, kPrimary);
    fake.http.Route(kPrimary + protocol::kHandshake, FakeReply::Unreachable());
    Advance(7);
    EXPECT_EQ(fake.http.Count(kPrimary + protocol::kHandshake), 1);
    EXPECT_EQ(E("Popup/MessagePopup").Text(), kClose);
    EXPECT_EQ(fake.device.quits, 1);
}

TEST(HandshakeCountriesTest, FailureOrNoCountryCloses) {
    for (FakeReply reply :
         {FakeReply::Status(404), FakeReply::Unreachable(), FakeReply::Ok("\n\n\n"), FakeReply::Ok("")}) {
        SCOPED_TRACE(reply.body);
        StartupWorld w;
        w.fake.http.Route(kPrimary + protocol::kHandshake, FakeReply::Ok(kHandshake));
        w.fake.http.Route(kPrimary + protocol::kCountries, reply);
        w.Advance(1);
        EXPECT_FALSE(w.scene.Find("Main")->ActiveInScene());
        EXPECT_EQ(w.scene.Find("Popup/MessagePopup")->Text(), kClose);
        EXPECT_EQ(w.fake.http.Count(kFallback + protocol::kCountries), 0);  // no fallback for the list
        EXPECT_EQ(w.scene.Find("Start/BackgroundImage")->Picture(), "StartBackground");
        w.Advance(6);
        EXPECT_EQ(w.fake.device.quits, 1);
    }
}

TEST_F(HandshakeTest, ScreenSleepGoesBackToTheSystemWhenTheAppQuits) {
    Serve();
    OpenMainWindow();
    // Checking this with the main window open shows that the change below comes from Quit() and
    // not from an earlier step.
    EXPECT_EQ(fake.device.sleepTimeout, SleepTimeout::NeverSleep);
    scene.Quit();
    EXPECT_EQ(fake.device.sleepTimeout, SleepTimeout::SystemSetting);
}

}  // namespace
}  // namespace tolvane
