#pragma once
// A rewarded-video service without videos, for the desktop: every placement becomes ready half a second
// (scene time) after the first initialisation, and a video shown "plays" for 3 seconds and then ends with
// the result chosen when the service was made.

#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/clock.h"
#include "platform/linux/event_sink.h"

namespace tolvane {

class SimulatedAds : public Ads {
public:
    static constexpr double kReadyAfterSeconds = 0.5;
    static constexpr double kVideoSeconds = 3.0;

    // Writes "ad: init GAMEID true|false" and "ad: show PLACEMENT" to `sink`.
    SimulatedAds(Clock& clock, EventSink sink, AdResult result);

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placement) override;
    // A placement shown before it is ready ends at the next Pump as Failed, as a real service reports it.
    void Show(const std::string& placement) override;
    void AddListener(AdsListener* listener) override;
    void RemoveListener(AdsListener* listener) override;
    void Pump() override;

private:
    struct Pending {
        std::string placement;
        double endsAt;
        AdResult result;
    };

    Clock& clock_;
    EventSink sink_;
    AdResult result_;
    bool initialized_ = false;
    double initializedAt_ = 0;
    std::vector<AdsListener*> listeners_;
    std::vector<Pending> playing_;
};

}  // namespace tolvane
