// The rewarded video.

#include "app/support/RewardedAdsScript.h"

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/ManagePopup.h"
#include "app/main/ManageApp.h"
#include "platform/clock.h"

namespace tolvane {

void RewardedAdsScript::Awake() {
    CallManageApp = FindController<ManageApp>(WindowApp);
    gameId = gameIdSetting_;
    TimeMinVideo = AccountClass::Compte.LastVideoMinuteBetween;
    InitVideoAds();
}

void RewardedAdsScript::OnDestroy() { platform().ads.RemoveListener(this); }

Task RewardedAdsScript::InitVideoAds() {
    co_await Wait(0.2);
    // The handshake has delivered the placement and the test flag by now.
    mySurfacingId = AccountClass::Compte.VideoTypeDisplay;
    testMode = AccountClass::Compte.VideoTestMode;
    ButtonPlay->AddClickHandler([this] { ShowRewardedVideo(); });
    platform().ads.AddListener(this);
    platform().ads.Initialize(gameId, testMode);
}

void RewardedAdsScript::ShowRewardedVideo() {
    if (!VerifyLastVideo()) return;
    Ads& ads = platform().ads;
    if (!ads.IsReady(mySurfacingId)) {
        ads.Initialize(gameId, testMode);
        RaisePopup(PopupWindow, LanguageClass::Text("CP_VideoNotReady"), PopupKind::Ok);
        return;
    }
    // Recorded and saved before the video plays: a failed or skipped video starts the pause too.
    AccountClass::Compte.LastVideo = FormatStamp(platform().clock.Now());
    if (CallManageApp)
        CallManageApp->WriteStuffToFile(ManageApp::StateRecord());
    else
        platform().device.Log("Rewarded video: no main window to save the state file");
    ads.Show(mySurfacingId);
}

bool RewardedAdsScript::VerifyLastVideo() {
    // A stamp that names no real time (damaged, or empty before the state file was read) stands for no
    // video yet: there is nothing to wait for.
    std::optional<DateTime> last = ParseTimeStamp(AccountClass::Compte.LastVideo);
    if (!last) return true;
    // Truncated toward zero; negative when the phone's clock was set back, which lengthens the wait.
    std::int64_t elapsed = WholeMinutesSince(platform().clock, *last);
    if (elapsed >= TimeMinVideo) return true;
    std::int64_t remaining = TimeMinVideo - elapsed;
    RaisePopup(PopupWindow,
               LanguageClass::Text("CP_MaxVideo") + "\n\n" + std::to_string(remaining) +
                   LanguageClass::Text("CP_MaxVideo1"),
               PopupKind::Ok);
    return false;
}

void RewardedAdsScript::OnAdsFinish(const std::string&, AdResult result) {
    switch (result) {
        case AdResult::Finished:
            RaisePopup(PopupWindow, LanguageClass::Text("CP_VideoReadFinished"), PopupKind::Thanks);
            break;
        case AdResult::Failed:
            RaisePopup(PopupWindow, LanguageClass::Text("CP_VideoReadError"), PopupKind::Ok);
            break;
        case AdResult::Skipped:
            break;
    }
}

}  // namespace tolvane
