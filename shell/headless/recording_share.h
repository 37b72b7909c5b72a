#pragma once
// A share sheet for the headless shell: the share is written as one event line, and the user "shares" at
// once (result Shared, no app named, at the next Pump).

#include <string>
#include <vector>

#include "platform/linux/event_sink.h"
#include "platform/share.h"

namespace tolvane {

class RecordingShareSheet : public ShareSheet {
  public:
    // Each share writes "share: SUBJECT | TEXT | LINK" to `sink`.
    explicit RecordingShareSheet(EventSink sink);

    void Share(ShareContent content) override;
    void Pump() override;

  private:
    EventSink sink_;
    std::vector<ShareContent> pending_;
};

}  // namespace tolvane
