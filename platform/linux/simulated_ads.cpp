#include "platform/linux/simulated_ads.h"

#include <algorithm>
#include <cmath>

namespace tolvane {

SimulatedAds::SimulatedAds(Clock& clock, EventSink sink, AdResult result)
    : clock_(clock), sink_(std::move(sink)), result_(result) {
    if (!sink_) sink_ = [](const std::string&) {};
}

void SimulatedAds::Initialize(const std::string& gameId, bool testMode) {
    sink_(event_line::AdInit(gameId, testMode));
    // A service that is already up stays up: initialising again does not make ready placements wait.
    if (initialized_) return;
    initialized_ = true;
    readyAt_ = clock_.SceneTime() + kReadyAfterSeconds;
}

bool SimulatedAds::IsReady(const std::string&) {
    // Every placement is the same simulated video.
    return initialized_ && !playing_ && clock_.SceneTime() >= readyAt_;
}

void SimulatedAds::Show(const std::string& placement) {
    sink_(event_line::AdShow(placement));
    if (!IsReady(placement)) {
        events_.push_back({Event::Finish, placement, AdResult::Failed});
        return;
    }
    playing_ = true;
    placement_ = placement;
    endsAt_ = clock_.SceneTime() + kVideoSeconds;
    secondsLeft_ = static_cast<int>(std::ceil(kVideoSeconds));
    events_.push_back({Event::Start, placement});
}

void SimulatedAds::Skip() {
    if (playing_) End(AdResult::Skipped);
}

void SimulatedAds::End(AdResult result) {
    playing_ = false;
    secondsLeft_ = 0;
    events_.push_back({Event::Finish, placement_, result});
}

void SimulatedAds::AddListener(AdsListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void SimulatedAds::RemoveListener(AdsListener* listener) { std::erase(listeners_, listener); }

void SimulatedAds::Pump() {
    const double now = clock_.SceneTime();
    // Announced once, with an empty placement name because readiness is shared by all. IsReady
    // reads the clock itself, so it can be true before listeners hear this.
    if (initialized_ && !readyAnnounced_ && now >= readyAt_) {
        readyAnnounced_ = true;
        events_.push_back({Event::Ready, ""});
    }
    if (playing_) {
        // Shown at 10.0, a video ends at 13.0; a Pump at 11.2 leaves 1.8 seconds, shown as 2.
        if (now >= endsAt_)
            End(result_);
        else
            secondsLeft_ = static_cast<int>(std::ceil(endsAt_ - now));
    }
    // A listener may unregister itself (or another) while hearing an event: walk copies.
    auto batch = std::move(events_);
    // A moved-from vector has no guaranteed content, so empty it explicitly. Events that listeners
    // queue from here on wait for the next Pump.
    events_.clear();
    for (const Event& e : batch) {
        auto listeners = listeners_;
        for (AdsListener* l : listeners) {
            // The copy may still hold a listener that an earlier one removed during this event;
            // its pointer may be dangling, so check the live list before calling. A listener added
            // meanwhile hears from the next event on.
            if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
            switch (e.kind) {
                case Event::Ready:
                    l->OnAdsReady(e.placement);
                    break;
                case Event::Start:
                    l->OnAdsStart(e.placement);
                    break;
                case Event::Finish:
                    l->OnAdsFinish(e.placement, e.result);
                    break;
            }
        }
    }
}

}  // namespace tolvane
