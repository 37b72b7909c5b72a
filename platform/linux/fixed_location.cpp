/*
 * Turns text settings into a mode and a position, and plays a location service on the scene clock.
 * No timer runs: Start notes the time, and each query works out the state from the time elapsed
 * and the current mode. Running also copies the fix into last_, which LastFix and Stop rely on.
 */
#include "platform/linux/fixed_location.h"

#include <cmath>

#include "platform/text.h"

namespace tolvane {

std::optional<LocationMode> ParseLocationMode(const std::string& text) {
    if (text == "on") return LocationMode::On;
    if (text == "off") return LocationMode::Off;
    if (text == "fail") return LocationMode::Fail;
    if (text == "stuck") return LocationMode::Stuck;
    return std::nullopt;
}

std::optional<LocationFix> ParsePosition(const std::string& text) {
    std::vector<std::string> parts = Split(text, ',');
    if (parts.size() != 2) return std::nullopt;
    std::optional<float> lat = ParseFloat(parts[0]), lon = ParseFloat(parts[1]);
    if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return std::nullopt;
    return LocationFix{*lat, *lon};
}

void FixedLocation::Start() {
    // A repeated Start keeps the first start time, so the wait does not begin again.
    if (started_) return;
    started_ = true;
    startedAt_ = clock_.SceneTime();
}

bool FixedLocation::Running() {
    if (!started_ || mode_ != LocationMode::On || clock_.SceneTime() - startedAt_ < kStartSeconds)
        return false;
    last_ = fix_;
    return true;
}

LocationStatus FixedLocation::Status() {
    if (!started_) return LocationStatus::Stopped;
    if (Running()) return LocationStatus::Running;
    if (mode_ == LocationMode::Off) return LocationStatus::Failed;
    // Started at 10.0, this mode reads Initializing at 10.9 and Failed from 11.0.
    if (mode_ == LocationMode::Fail && clock_.SceneTime() - startedAt_ >= kStartSeconds)
        return LocationStatus::Failed;
    return LocationStatus::Initializing;
}

LocationFix FixedLocation::LastFix() {
    Running();
    return last_;
}

void FixedLocation::Stop() {
    Running();  // a fix taken before the stop stays
    started_ = false;
}

}  // namespace tolvane
