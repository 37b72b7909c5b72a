// The rewarded video: its start after the handshake values, the rate limit, the record in the state file
// and the three ways a video ends.

#include <string>

#include "app/core/StateFile.h"
#include "app/main/ManageApp.h"
#include "tests/support/support_fixture.h"

namespace tolvane::support_test {
namespace {

constexpr const char* kPlacement = "rewardedVideo";

class RewardedVideo : public SupportTest {
  protected:
    void SetUp() override { OpenForm(10); }

    // A fresh scene whose form opens with the handshake's values in place, run until the ads are set up.
    void OpenForm(int minimumMinutes) {
        fake.ads = FakeAds{};
        auto& account = AccountClass::Compte;
        account.VideoTypeDisplay = kPlacement;
        account.VideoTestMode = false;
        account.LastVideoMinuteBetween = minimumMinutes;
        account.MacIdUser = "0A1B2C3D4E5F";
        account.Country = "France";
        account.City = "Paris";
        account.LaDate = "13/09/2021";
        account.LastUpdate = "2021/09/13/12/0/0";
        account.LastVideo = "2021/09/13/12/0/0";
        account.MessagePopupText.clear();
        // The main window is there (for the state file) but not open.
        Rebuild(fake.platform);
        fake.files.CreateDirectory(StateFileFolder(fake.files));
        fake.ads.ready = {kPlacement};
        E("Donate").SetActive(true);
        fake.RunFor(scene, 0.25);
    }
    std::string Ago(int seconds) { return FormatStamp(fake.clock.ToLocal(fake.clock.NowUnix() - seconds)); }
    void Press() { ASSERT_TRUE(E("Donate/ButtonPlay").Click()); }
    static std::string Wait(int minutes) {
        return "You can watch a new video in \n\n" + std::to_string(minutes) + " minute(s).|1";
    }
};

TEST_F(RewardedVideo, SetsUpTheAdsServiceWithTheHandshakeValuesAfterAFifthOfASecond) {
    // A form of its own, to look at its first fifth of a second.
    fake.ads = FakeAds{};
    Rebuild(fake.platform);
    E("Donate").SetActive(true);
    fake.RunFor(scene, 0.15);
    EXPECT_TRUE(fake.ads.inits.empty());
    AccountClass::Compte.VideoTypeDisplay = "late";  // still in time: read at 0.2 s
    fake.RunFor(scene, 0.1);
    ASSERT_EQ(fake.ads.inits.size(), 1u);
    EXPECT_EQ(fake.ads.inits[0].gameId, kGameId);
    EXPECT_FALSE(fake.ads.inits[0].testMode);
    ASSERT_EQ(fake.ads.listeners.size(), 1u);

    fake.ads.ready = {"late"};
    AccountClass::Compte.LastVideo = Ago(3600);
    Press();
    EXPECT_EQ(fake.ads.shown, std::vector<std::string>{"late"});

    DestroyScene();  // a controller that is gone hears no more events
    EXPECT_TRUE(fake.ads.listeners.empty());
}

TEST_F(RewardedVideo, RateLimitCountsWholeMinutesSinceTheLastVideo) {
    struct Case {
        int minimum;
        int secondsAgo;     // negative: the last video lies in the future (the clock was set back)
        int minutesToWait;  // 0: the video starts
    };
    const Case cases[] = {{10, 599, 1}, {10, 600, 0}, {10, 479, 3}, {10, -300, 15}, {0, 0, 0}, {0, -300, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("minimum " + std::to_string(c.minimum) + ", " + std::to_string(c.secondsAgo) + " s ago");
        OpenForm(c.minimum);
        const std::string before = Ago(c.secondsAgo);
        AccountClass::Compte.LastVideo = before;
        const std::string fileBefore = StateFile();
        Press();
        if (c.minutesToWait > 0) {
            EXPECT_EQ(Popup(), Wait(c.minutesToWait));
            EXPECT_TRUE(fake.ads.shown.empty());
            EXPECT_EQ(AccountClass::Compte.LastVideo, before);
            EXPECT_EQ(StateFile(), fileBefore);
        } else {
            EXPECT_EQ(Popup(), "");
            EXPECT_EQ(fake.ads.shown, std::vector<std::string>{kPlacement});
        }
    }
}

TEST_F(RewardedVideo, StartingRecordsTheTimeInTheStateFileBeforeTheVideoPlays) {
    AccountClass::Compte.LastVideo = Ago(3600);
    Press();
    const std::string now = FormatStamp(fake.clock.Now());
    EXPECT_EQ(AccountClass::Compte.LastVideo, now);
    EXPECT_EQ(StateFile(), "0A1B2C3D4E5F|France|Paris|13/09/2021|2021/09/13/12/0/0|" + now);
    EXPECT_EQ(fake.ads.shown, std::vector<std::string>{kPlacement});

    // A second press right after is held back for the whole pause.
    Press();
    EXPECT_EQ(Popup(), Wait(10));
    EXPECT_EQ(fake.ads.shown.size(), 1u);
}

TEST_F(RewardedVideo, DamagedLastVideoCountsAsNoVideoYet) {
    for (const char* stamp : {"", "2021/09/14", "2021/13/01/0/0/0", "2021/02/30/10/0/0"}) {
        SCOPED_TRACE(stamp);
        OpenForm(10);
        AccountClass::Compte.LastVideo = stamp;
        Press();
        EXPECT_EQ(fake.ads.shown.size(), 1u);
    }
}

TEST_F(RewardedVideo, NoVideoReadyInitialisesAgainAndAsksToWait) {
    fake.ads.ready.clear();
    AccountClass::Compte.LastVideo = Ago(3600);
    const std::string before = AccountClass::Compte.LastVideo;
    Press();
    EXPECT_EQ(Popup(), "Video is Loading. Please wait.|1");
    EXPECT_TRUE(E("Popup").ActiveSelf());
    EXPECT_EQ(fake.ads.inits.size(), 2u);
    EXPECT_TRUE(fake.ads.shown.empty());
    EXPECT_EQ(AccountClass::Compte.LastVideo, before);
    EXPECT_EQ(StateFile(), "none");
}

TEST_F(RewardedVideo, EndOfTheVideoThanksOrReportsTheFailure) {
    struct Case {
        AdResult result;
        const char* popup;  // "" for none
    };
    const Case cases[] = {{AdResult::Finished, "Thank you for your participation.|5"},
                          {AdResult::Failed, "The ad did not finish due to an error.|1"},
                          {AdResult::Skipped, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        AccountClass::Compte.MessagePopupText.clear();
        E("Popup").SetActive(false);
        fake.ads.Finish("another placement", c.result);  // the placement is not compared
        EXPECT_EQ(Popup(), c.popup);
        EXPECT_EQ(E("Popup").ActiveSelf(), *c.popup != '\0');
    }
}

}  // namespace
}  // namespace tolvane::support_test
