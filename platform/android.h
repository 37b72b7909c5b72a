#pragma once
// The phone's UI thread and its toast.

#include <functional>
#include <string>

namespace tolvane {

class Android {
  public:
    virtual ~Android() = default;
    // Queues `work` to run on the platform's UI thread and returns at once. Nothing waits for it.
    virtual void RunOnUiThread(std::function<void()> work) = 0;
    // Shows a short message over the screen for a moment. `duration` is the platform's duration code.
    // To be called from the UI thread (inside RunOnUiThread).
    virtual void MakeToastAndShow(const std::string& message, int duration) = 0;
    // Runs the work queued for the UI thread, where the platform has no UI thread of its own. Called once
    // per frame.
    virtual void Pump() {}
};

}  // namespace tolvane
