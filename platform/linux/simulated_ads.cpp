#include "platform/linux/simulated_ads.h"

#include <algorithm>
#include <iterator>

namespace tolvane {

SimulatedAds::SimulatedAds(Clock& clock, EventSink sink, AdResult result)
    : clock_(clock), sink_(std::move(sink)), result_(result) {
    if (!sink_) sink_ = [](const std::string&) {};
}

void SimulatedAds::Initialize(const std::string& gameId, bool testMode) {
    sink_("ad: init " + gameId + " " + (testMode ? "true" : "false"));
    // A service that is already up stays up: initialising again does not make ready placements wait.
    if (initialized_) return;
    initialized_ = true;
    initializedAt_ = clock_.SceneTime();
}

bool SimulatedAds::IsReady(const std::string&) {
    return initialized_ && clock_.SceneTime() - initializedAt_ >= kReadyAfterSeconds;
}

void SimulatedAds::Show(const std::string& placement) {
    sink_("ad: show " + placement);
    if (IsReady(placement))
        playing_.push_back({placement, clock_.SceneTime() + kVideoSeconds, result_});
    else
        playing_.push_back({placement, clock_.SceneTime(), AdResult::Failed});
}

void SimulatedAds::AddListener(AdsListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void SimulatedAds::RemoveListener(AdsListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void SimulatedAds::Pump() {
    double now = clock_.SceneTime();
    std::vector<Pending> ended;
    auto over = [now](const Pending& p) { return p.endsAt <= now; };
    std::copy_if(playing_.begin(), playing_.end(), std::back_inserter(ended), over);
    playing_.erase(std::remove_if(playing_.begin(), playing_.end(), over), playing_.end());
    for (const Pending& p : ended) {
        // A listener may unregister itself (or another) while hearing the result.
        auto listeners = listeners_;
        for (AdsListener* l : listeners)
            if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->OnAdsFinish(p.placement, p.result);
    }
}

}  // namespace tolvane
