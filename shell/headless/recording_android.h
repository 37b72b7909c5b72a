#pragma once
// The UI thread and the toast of a desktop without a window: work queued for the UI thread runs at the
// next Pump, on the main thread, and a toast is reported as one event line.

#include <functional>
#include <string>
#include <vector>

#include "platform/android.h"
#include "platform/linux/event_sink.h"

namespace tolvane {

class RecordingAndroid : public Android {
  public:
    // Each toast writes "toast: TEXT" to `sink`.
    explicit RecordingAndroid(EventSink sink) : sink_(std::move(sink)) {}

    void RunOnUiThread(std::function<void()> work) override { queued_.push_back(std::move(work)); }
    void MakeToastAndShow(const std::string& message, int) override {
        if (sink_) sink_(event_line::Toast(message));
    }
    void Pump() override {
        // Work queued by this work waits for the next Pump, as it would on a real UI thread's queue.
        std::vector<std::function<void()>> now;
        now.swap(queued_);
        for (auto& work : now) work();
    }

  private:
    EventSink sink_;
    std::vector<std::function<void()>> queued_;
};

}  // namespace tolvane
