/*
 * Runs the simulated ad and, after each step that may change it, tells QML through one shared
 * check.
 */
#include "shell/qt/platform/QtRewardedVideo.h"

namespace tolvane {

QtRewardedVideo::QtRewardedVideo(Clock& clock, EventSink sink, AdResult endResult, QObject* parent)
    : QObject(parent), SimulatedAds(clock, std::move(sink), endResult) {}

void QtRewardedVideo::Show(const std::string& placement) {
    SimulatedAds::Show(placement);
    Notify();
}

void QtRewardedVideo::Pump() {
    SimulatedAds::Pump();
    Notify();
}

void QtRewardedVideo::skip() {
    Skip();
    Notify();
}

void QtRewardedVideo::Notify() {
    // Frames that leave both the playing state and the whole seconds unchanged emit nothing.
    if (Playing() == shownPlaying_ && SecondsLeft() == shownSecondsLeft_) return;
    shownPlaying_ = Playing();
    shownSecondsLeft_ = SecondsLeft();
    emit changed();
}

}  // namespace tolvane
