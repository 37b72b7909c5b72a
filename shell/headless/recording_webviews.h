#pragma once
// A web view for the headless shell: no page is drawn; what the app asks of it is written as event lines,
// and every page "loads" at once, so the app sees the same handler sequence as with a real engine.

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/event_sink.h"
#include "platform/webview.h"

namespace tolvane {

class RecordingWebViews : public WebViews {
  public:
    // The user agent that a page reports back when a script asks for it.
    static constexpr const char* kUserAgent = "TolvaneHeadless/1.0";

    // Every view writes "webview: load URL", "webview: script SCRIPT" and "webview: destroy" to `sink`.
    explicit RecordingWebViews(EventSink sink);
    ~RecordingWebViews() override;

    std::unique_ptr<WebView> Create(Element& host, const WebViewOptions& options,
                                    WebViewHandlers handlers) override;
    // Delivers, in order, what the views queued since the last Pump: load started and finished for each
    // load, and the "ua=" answer of a script that asks for it.
    void Pump() override;

  private:
    class View;
    struct Event;
    EventSink sink_;
    std::vector<Event> events_;
};

}  // namespace tolvane
