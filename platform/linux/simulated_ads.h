#pragma once
// A rewarded-video service without videos, for the desktop shells: no advertising network is reached.
// Every placement becomes ready half a second (scene time) after the first initialisation (initialising
// again leaves a service that is up as it is) and is not ready while a video plays. A video shown "plays"
// for 3 seconds and then ends with the result chosen when the service was made, or as skipped when the user
// skips it. Listeners hear ready, start and finish at the next Pump, as from a real service. A shell that
// draws the video reads `Playing` and `SecondsLeft`.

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

    bool Playing() const { return playing_; }
    // Whole seconds left of the video playing (rounded up), 0 when none plays; moves on at each Pump.
    int SecondsLeft() const { return secondsLeft_; }
    // The user skips the video playing: it ends as Skipped.
    void Skip();

  private:
    struct Event {
        enum Kind { Ready, Start, Finish } kind;
        std::string placement;
        AdResult result = AdResult::Failed;
    };
    void End(AdResult result);

    Clock& clock_;
    EventSink sink_;
    AdResult result_;
    bool initialized_ = false;
    bool readyAnnounced_ = false;
    double readyAt_ = 0;
    bool playing_ = false;
    double endsAt_ = 0;
    int secondsLeft_ = 0;
    std::string placement_;
    std::vector<AdsListener*> listeners_;
    std::vector<Event> events_;
};

}  // namespace tolvane
