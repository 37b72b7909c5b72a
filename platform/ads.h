#pragma once
// The rewarded-video advertising service. Events reach listeners on the main thread, from the frame loop.

#include <string>

namespace tolvane {

enum class AdResult { Failed, Skipped, Finished };

class AdsListener {
  public:
    virtual ~AdsListener() = default;
    virtual void OnAdsReady(const std::string& placement) { (void)placement; }
    virtual void OnAdsError(const std::string& message) { (void)message; }
    virtual void OnAdsStart(const std::string& placement) { (void)placement; }
    virtual void OnAdsFinish(const std::string& placement, AdResult result) = 0;
};

class Ads {
  public:
    virtual ~Ads() = default;
    // Starts (or restarts) the service for the app's game identifier; placements become ready later.
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placement) = 0;
    // Shows a ready placement; the listeners hear how it ended.
    virtual void Show(const std::string& placement) = 0;
    virtual void AddListener(AdsListener* listener) = 0;
    virtual void RemoveListener(AdsListener* listener) = 0;
    // Delivers pending events. Called once per frame.
    virtual void Pump() {}
};

}  // namespace tolvane
