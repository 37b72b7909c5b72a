#pragma once
// The device's location service. Main thread only.

namespace tolvane {

enum class LocationStatus { Stopped, Initializing, Running, Failed };

struct LocationFix {
    float latitude = 0;   // degrees
    float longitude = 0;  // degrees
};

class Location {
  public:
    virtual ~Location() = default;

    // Whether the user has switched the location service on.
    virtual bool IsEnabledByUser() = 0;
    // Starts taking fixes with the default accuracy; the status moves from Initializing to Running (a fix
    // is there) or Failed. Starting a running service changes nothing.
    virtual void Start() = 0;
    virtual LocationStatus Status() = 0;
    // The last fix; zeros when there has been none.
    virtual LocationFix LastFix() = 0;
    // Stops the service; the status becomes Stopped and the last fix stays.
    virtual void Stop() = 0;
};

}  // namespace tolvane
