#pragma once
// The system share sheet. Returns at once; the result comes later on the main thread.

#include <functional>
#include <string>
#include <vector>

namespace tolvane {

enum class ShareResult { Unknown, Shared, NotShared };

// "Unknown", "Shared" or "NotShared".
std::string ShareResultName(ShareResult result);

struct ShareContent {
    std::string subject;
    std::string text;
    std::string link;                // shown with the text; may be empty
    std::vector<std::string> files;  // paths of files to attach; may be empty
    // The result and the name of the app the user chose (empty when the sheet does not tell).
    std::function<void(ShareResult, const std::string& app)> onResult;
};

class ShareSheet {
  public:
    virtual ~ShareSheet() = default;
    virtual void Share(ShareContent content) = 0;
    // Delivers pending results. Called once per frame.
    virtual void Pump() {}
};

}  // namespace tolvane
