#include "shell/headless/recording_share.h"

namespace tolvane {

RecordingShareSheet::RecordingShareSheet(EventSink sink) : sink_(std::move(sink)) {
    if (!sink_) sink_ = [](const std::string&) {};
}

void RecordingShareSheet::Share(ShareContent content) {
    sink_(event_line::Share(content));
    pending_.push_back(std::move(content));
}

void RecordingShareSheet::Pump() {
    // Results come back later, like a real sheet's; a handler that shares again waits for the next Pump.
    std::vector<ShareContent> done;
    done.swap(pending_);
    for (auto& c : done)
        if (c.onResult) c.onResult(ShareResult::Shared, "");
}

}  // namespace tolvane
