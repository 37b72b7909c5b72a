#pragma once
// The rewarded video offered instead of a donation: at most one per configured number of minutes, its
// time kept in the state file, and a thank-you when it was watched to the end.

#include <cstdint>
#include <string>

#include "platform/ads.h"
#include "platform/scene.h"

namespace tolvane {

class ManageApp;

class RewardedAdsScript : public Controller, public AdsListener {
  public:
    // `gameIdSetting` is the ad service's game identifier of the app (a setting).
    explicit RewardedAdsScript(std::string gameIdSetting) : gameIdSetting_(std::move(gameIdSetting)) {}

    // Scene fields.
    Element* PopupWindow = nullptr;
    Element* WindowApp = nullptr;  // carries ManageApp
    Element* ButtonPlay = nullptr;

    // Finds ManageApp, reads the setting and the minimum pause, then starts InitVideoAds.
    void Awake() override;
    void OnDestroy() override;  // no events for a controller that is gone

    void ShowRewardedVideo();

    void OnAdsFinish(const std::string& placement, AdResult result) override;

  private:
    Task InitVideoAds();
    // Whether a video may start now; raises the popup with the minutes to wait when it may not.
    bool VerifyLastVideo();

    std::string gameIdSetting_;
    std::string mySurfacingId;
    std::string gameId;
    bool testMode = true;
    std::int32_t TimeMinVideo = 10;
    ManageApp* CallManageApp = nullptr;
};

}  // namespace tolvane
