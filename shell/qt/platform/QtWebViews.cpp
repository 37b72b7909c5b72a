#include "shell/qt/platform/QtWebViews.h"

#include <algorithm>

#include "platform/linux/event_sink.h"

namespace tolvane {

QtWebPage::QtWebPage(QtWebViews& owner, const WebViewOptions& options, QObject* parent)
    : QObject(parent), owner_(owner), options_(options) {}

QStringList QtWebPage::takeScripts() {
    QStringList out;
    // Taking the list empties it, so each script is handed out once.
    out.swap(scripts_);
    return out;
}

void QtWebPage::loadStarted(const QString& url) {
    owner_.Queue(this, QtWebViews::EventKind::Started, url.toStdString());
}
void QtWebPage::loadFinished(const QString& url) {
    owner_.Queue(this, QtWebViews::EventKind::Finished, url.toStdString());
}
void QtWebPage::loadFailed(const QString& error) {
    owner_.Queue(this, QtWebViews::EventKind::Error, error.toStdString());
}
void QtPageBridge::postMessage(const QString& message) { page_.PostMessage(message); }

void QtWebPage::PostMessage(const QString& message) {
    owner_.Queue(this, QtWebViews::EventKind::Message, message.toStdString());
}

void QtWebPage::SetMargins(int left, int top, int right, int bottom) {
    // Pixels are divided by the pixels per window unit: 120 pixels at a ratio of 2 give a margin
    // of 60. A ratio of zero or less counts as 1, and negative margins become 0.
    double k = owner_.PixelsPerUnit();
    if (k <= 0) k = 1;
    margins_[0] = std::max(0, left) / k, margins_[1] = std::max(0, top) / k;
    margins_[2] = std::max(0, right) / k, margins_[3] = std::max(0, bottom) / k;
    emit changed();
}

// 150 becomes a factor of 1.5, while 10 is raised to 25 and gives 0.25.
void QtWebPage::SetZoom(int percent) {
    // The engine accepts 25 % to 500 %; a value outside is brought to the nearest end.
    zoom_ = std::clamp(percent, 25, 500) / 100.0;
    emit changed();
}

void QtWebPage::SetShown(bool shown) {
    shown_ = shown;
    emit changed();
}

void QtWebPage::Load(const std::string& url) {
    owner_.Emit(event_line::WebViewLoad(url));
    // Already percent-encoded by the caller where it must be; taken as it stands.
    url_ = QUrl(QString::fromStdString(url), QUrl::TolerantMode);
    emit changed();
}

void QtWebPage::Evaluate(const std::string& script) {
    owner_.Emit(event_line::WebViewScript(script));
    scripts_ << QString::fromStdString(script);
    emit scriptsPending();
}

namespace {

// The app's handle on one page. Dropping it takes the page off the screen, as Destroy does.
class Handle : public WebView {
  public:
    Handle(QtWebViews& owner, QtWebPage* page) : owner_(owner), page_(page) {}
    ~Handle() override {
        if (page_) owner_.Remove(page_);
    }
    void SetMargins(int l, int t, int r, int b) override {
        if (page_) page_->SetMargins(l, t, r, b);
    }
    void SetTextZoom(int percent) override {
        if (page_) page_->SetZoom(percent);
    }
    void SetVisibility(bool visible) override {
        if (page_) page_->SetShown(visible);
    }
    void Load(const std::string& url) override {
        if (page_) page_->Load(url);
    }
    void EvaluateScript(const std::string& script) override {
        if (page_) page_->Evaluate(script);
    }
    void Destroy() override {
        if (!page_) return;
        owner_.Emit(event_line::WebViewDestroy());
        owner_.Remove(page_);
        page_ = nullptr;
    }

  private:
    QtWebViews& owner_;
    QtWebPage* page_;
};

}  // namespace

QtWebViews::QtWebViews(std::function<void(const std::string&)> sink, std::function<double()> pixelsPerUnit,
                       QObject* parent)
    : QObject(parent), sink_(std::move(sink)), pixelsPerUnit_(std::move(pixelsPerUnit)) {}

QtWebViews::~QtWebViews() = default;

std::unique_ptr<WebView> QtWebViews::Create(Element& host, const WebViewOptions& options,
                                            WebViewHandlers handlers) {
    (void)host;  // the page is drawn over the whole window, above the panels
    auto* page = new QtWebPage(*this, options, this);
    entries_.push_back({page, std::make_shared<WebViewHandlers>(std::move(handlers))});
    emit pagesChanged();
    // The handle keeps a reference to this object, so it must be gone before this object is.
    return std::make_unique<Handle>(*this, page);
}

QList<QObject*> QtWebViews::pages() const {
    QList<QObject*> out;
    for (const Entry& e : entries_) out << e.page;
    return out;
}

void QtWebViews::Emit(const std::string& line) const {
    if (sink_) sink_(line);
}

void QtWebViews::Queue(const QtWebPage* page, EventKind kind, std::string text) {
    // A page already removed has no entry, so a late report from it is discarded.
    for (const Entry& e : entries_)
        if (e.page == page) events_.push_back({e.handlers, kind, std::move(text)});
}

void QtWebViews::Remove(QtWebPage* page) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.page == page; });
    if (it == entries_.end()) return;
    entries_.erase(it);  // its handlers go with it, so queued events for it are dropped
    emit pagesChanged();
    // Deletion waits for the event loop, so the object is still valid for code that uses it during
    // this call.
    page->deleteLater();
}

void QtWebViews::Pump() {
    // Events queued by the handlers wait for the next Pump, and the list being walked can't change
    // under the loop.
    auto batch = std::move(events_);
    events_.clear();
    for (const Event& e : batch) {
        // The lock keeps the handlers alive for this call even if one destroys its own web view.
        // If onLoadStarted does so, a Finished event later in the same batch finds nothing to lock
        // and is skipped.
        auto h = e.handlers.lock();
        if (!h) continue;  // destroyed since: no handler runs afterwards
        switch (e.kind) {
            case EventKind::Started:
                if (h->onLoadStarted) h->onLoadStarted(e.text);
                break;
            case EventKind::Finished:
                if (h->onLoadFinished) h->onLoadFinished(e.text);
                break;
            case EventKind::Error:
                if (h->onLoadError) h->onLoadError(e.text);
                break;
            case EventKind::Message:
                if (h->onMessage) h->onMessage(e.text);
                break;
        }
    }
}

}  // namespace tolvane
