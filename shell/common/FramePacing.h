#pragma once
// How a shell lets the time of one frame pass.

#include "platform/clock.h"
#include "platform/http.h"
#include "platform/linux/system_clock.h"

namespace tolvane {

// One frame on the virtual clock: `frameSeconds` of virtual time, waiting up to as long in real time for a
// request in flight, so the network keeps up with frames that run faster than real time.
void PassVirtualFrame(VirtualClock& clock, Http& http, double frameSeconds);
// One frame on the machine's clock: waits until `frameSeconds` after `lastFrame` (on the network while a
// request is in flight), then moves `lastFrame` to now.
void PassRealFrame(Clock& clock, Http& http, double& lastFrame, double frameSeconds);

}  // namespace tolvane
