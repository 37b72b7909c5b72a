#pragma once
// A location service with one fixed position, for desktops that have none: the setting says where the
// "device" stands and how its service behaves.

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/location.h"

namespace tolvane {

enum class LocationMode {
    On,     // enabled; running with the fix about a second after Start
    Off,    // switched off by the user
    Fail,   // enabled; the service fails about a second after Start
    Stuck,  // enabled; the service never leaves the initialising state
};

// "on", "off", "fail" or "stuck"; nullopt for anything else.
std::optional<LocationMode> ParseLocationMode(const std::string& text);
// "LAT,LON" in degrees (latitude -90..90, longitude -180..180); nullopt for anything else.
std::optional<LocationFix> ParsePosition(const std::string& text);

class FixedLocation : public Location {
  public:
    static constexpr double kStartSeconds = 1.0;

    FixedLocation(Clock& clock, LocationFix fix, LocationMode mode) : clock_(clock), fix_(fix), mode_(mode) {}

    bool IsEnabledByUser() override { return mode_ != LocationMode::Off; }
    // A service that the user switched off fails when it is started anyway.
    void Start() override;
    LocationStatus Status() override;
    LocationFix LastFix() override;
    void Stop() override;

    // From this moment on the service behaves as `mode` says, and reports `fix` once it runs.
    void SetMode(LocationMode mode) { mode_ = mode; }
    void SetFix(LocationFix fix) { fix_ = fix; }

  private:
    // Whether the service runs with its fix; takes the fix over when it does.
    bool Running();

    Clock& clock_;
    LocationFix fix_;
    LocationMode mode_;
    bool started_ = false;
    double startedAt_ = 0;
    LocationFix last_{};
};

}  // namespace tolvane
