#include "shell/qt/platform/QtRewardedVideo.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

namespace tolvane {

QtRewardedVideo::QtRewardedVideo(Clock& clock, std::function<void(const std::string&)> sink, AdResult endResult,
                                 double videoSeconds, double readySeconds, QObject* parent)
    : QObject(parent),
      clock_(clock),
      sink_(std::move(sink)),
      endResult_(endResult),
      videoSeconds_(videoSeconds),
      readySeconds_(readySeconds) {}

void QtRewardedVideo::Initialize(const std::string& gameId, bool testMode) {
    if (sink_) sink_("ad: init " + gameId + " " + (testMode ? "true" : "false"));
    // A restart makes the placements ready again a moment later, as the real service reloads them.
    initialized_ = true;
    readyAnnounced_ = false;
    readyAt_ = clock_.SceneTime() + readySeconds_;
}

bool QtRewardedVideo::IsReady(const std::string& placement) {
    (void)placement;  // every placement is the same simulated video
    return initialized_ && !playing_ && clock_.SceneTime() >= readyAt_;
}

void QtRewardedVideo::Show(const std::string& placement) {
    if (sink_) sink_("ad: show " + placement);
    if (!IsReady(placement)) {
        events_.push_back({Event::Finish, placement, AdResult::Failed});
        return;
    }
    playing_ = true;
    placement_ = placement;
    startedAt_ = clock_.SceneTime();
    secondsLeft_ = static_cast<int>(std::ceil(videoSeconds_));
    events_.push_back({Event::Start, placement});
    emit changed();
}

void QtRewardedVideo::skip() {
    if (playing_) End(AdResult::Skipped);
}

void QtRewardedVideo::End(AdResult result) {
    playing_ = false;
    secondsLeft_ = 0;
    events_.push_back({Event::Finish, placement_, result});
    emit changed();
}

void QtRewardedVideo::AddListener(AdsListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void QtRewardedVideo::RemoveListener(AdsListener* listener) { std::erase(listeners_, listener); }

void QtRewardedVideo::Pump() {
    double now = clock_.SceneTime();
    if (initialized_ && !readyAnnounced_ && now >= readyAt_) {
        readyAnnounced_ = true;
        events_.push_back({Event::Ready, ""});
    }
    if (playing_) {
        double left = videoSeconds_ - (now - startedAt_);
        if (left <= 0) {
            End(endResult_);
        } else if (int shown = static_cast<int>(std::ceil(left)); shown != secondsLeft_) {
            secondsLeft_ = shown;
            emit changed();
        }
    }
    // A listener may remove itself while hearing an event; walk copies.
    auto batch = std::move(events_);
    events_.clear();
    for (const Event& e : batch) {
        auto listeners = listeners_;
        for (AdsListener* l : listeners) {
            if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
            switch (e.kind) {
                case Event::Ready: l->OnAdsReady(e.placement); break;
                case Event::Start: l->OnAdsStart(e.placement); break;
                case Event::Finish: l->OnAdsFinish(e.placement, e.result); break;
            }
        }
    }
}

}  // namespace tolvane
