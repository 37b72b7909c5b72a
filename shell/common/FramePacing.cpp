/*
 * Passes one frame's time on a virtual clock or the machine's, waiting on the network instead of
 * sleeping while a request is pending.
 */
#include "shell/common/FramePacing.h"

#include <chrono>
#include <thread>

namespace tolvane {

void PassVirtualFrame(VirtualClock& clock, Http& http, double frameSeconds) {
    clock.Advance(frameSeconds);
    if (http.Pending()) http.WaitForActivity(frameSeconds);
}

void PassRealFrame(Clock& clock, Http& http, double& lastFrame, double frameSeconds) {
    double due = lastFrame + frameSeconds;
    // A wait on the network may return before the frame is due, so each round waits again for just
    // the time left.
    for (double now = clock.SceneTime(); now < due; now = clock.SceneTime()) {
        if (http.Pending())
            http.WaitForActivity(due - now);
        else
            std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
    }
    // Set to the real time rather than `due`, so a late frame shifts the next ones instead of
    // making them hurry.
    lastFrame = clock.SceneTime();
}

}  // namespace tolvane
