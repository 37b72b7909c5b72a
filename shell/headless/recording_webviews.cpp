#include "shell/headless/recording_webviews.h"

namespace tolvane {

// Handlers live in a shared block that destruction empties: an event queued before Destroy must find
// nothing to call, as a destroyed view calls nothing.
struct RecordingWebViews::Event {
    enum Kind { kStarted, kFinished, kMessage };
    std::shared_ptr<WebViewHandlers> target;
    Kind kind;
    std::string text;
};

class RecordingWebViews::View : public WebView {
  public:
    View(RecordingWebViews& owner, std::shared_ptr<WebViewHandlers> handlers)
        : owner_(owner), handlers_(std::move(handlers)) {}
    ~View() override { *handlers_ = {}; }

    // Layout calls change nothing a headless user could see; they are not recorded.
    void SetMargins(int, int, int, int) override {}
    void SetTextZoom(int) override {}
    void SetVisibility(bool) override {}

    void Load(const std::string& url) override {
        if (destroyed_) return;
        owner_.sink_(event_line::WebViewLoad(url));
        owner_.events_.push_back({handlers_, Event::kStarted, url});
        owner_.events_.push_back({handlers_, Event::kFinished, url});
    }

    void EvaluateScript(const std::string& script) override {
        if (destroyed_) return;
        owner_.sink_(event_line::WebViewScript(script));
        // The only script the app runs asks the page for its user agent through the bridge.
        if (script.find("ua=") != std::string::npos)
            owner_.events_.push_back({handlers_, Event::kMessage, std::string("ua=") + kUserAgent});
    }

    void Destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        *handlers_ = {};
        owner_.sink_(event_line::WebViewDestroy());
    }

  private:
    RecordingWebViews& owner_;
    std::shared_ptr<WebViewHandlers> handlers_;
    bool destroyed_ = false;
};

RecordingWebViews::RecordingWebViews(EventSink sink) : sink_(std::move(sink)) {
    if (!sink_) sink_ = [](const std::string&) {};
}

RecordingWebViews::~RecordingWebViews() = default;

std::unique_ptr<WebView> RecordingWebViews::Create(Element&, const WebViewOptions&,
                                                   WebViewHandlers handlers) {
    return std::make_unique<View>(*this, std::make_shared<WebViewHandlers>(std::move(handlers)));
}

void RecordingWebViews::Pump() {
    // A handler may load or evaluate again; what it queues waits for the next Pump.
    std::vector<Event> events;
    events.swap(events_);
    for (auto& e : events) {
        // A copy: the handler may destroy its own view, which empties the shared block.
        WebViewHandlers h = *e.target;
        switch (e.kind) {
            case Event::kStarted:
                if (h.onLoadStarted) h.onLoadStarted(e.text);
                break;
            case Event::kFinished:
                if (h.onLoadFinished) h.onLoadFinished(e.text);
                break;
            case Event::kMessage:
                if (h.onMessage) h.onMessage(e.text);
                break;
        }
    }
}

}  // namespace tolvane
