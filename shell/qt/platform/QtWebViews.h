#pragma once
// The in-app web view on the desktop, drawn by the web engine over the window (shell/qt/qml/WebPage.qml).
//
// Each web view the app creates is a QtWebPage that QML lists in `pages` and draws with its margins, zoom
// and visibility. What the page does (load started, finished or failed; messages the page sends through
// `tolvane.postMessage(text)`) comes back from QML into a queue, and reaches the app's handlers at the
// next frame, as the platform contract asks. After Destroy no handler runs.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/webview.h"

namespace tolvane {

class QtWebViews;
class QtWebPage;

// What a page sees of the app: its one method. (The page object itself is not shown to the page, which
// could otherwise forge load events or take the app's scripts.)
class QtPageBridge : public QObject {
    Q_OBJECT
  public:
    explicit QtPageBridge(QtWebPage& page) : QObject(nullptr), page_(page) {}
    Q_INVOKABLE void postMessage(const QString& message);

  private:
    QtWebPage& page_;
};

class QtWebPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(double marginLeft READ marginLeft NOTIFY changed)  // in window units
    Q_PROPERTY(double marginTop READ marginTop NOTIFY changed)
    Q_PROPERTY(double marginRight READ marginRight NOTIFY changed)
    Q_PROPERTY(double marginBottom READ marginBottom NOTIFY changed)
    Q_PROPERTY(double zoom READ zoom NOTIFY changed)
    Q_PROPERTY(bool transparent READ transparent CONSTANT)
    Q_PROPERTY(QString userAgent READ userAgent CONSTANT)  // empty: the engine's own
    Q_PROPERTY(QObject* bridge READ bridge CONSTANT)       // registered on the page's web channel
  public:
    QtWebPage(QtWebViews& owner, const WebViewOptions& options, QObject* parent);

    QUrl url() const { return url_; }
    bool shown() const { return shown_; }
    double marginLeft() const { return margins_[0]; }
    double marginTop() const { return margins_[1]; }
    double marginRight() const { return margins_[2]; }
    double marginBottom() const { return margins_[3]; }
    double zoom() const { return zoom_; }
    bool transparent() const { return options_.transparent; }
    QString userAgent() const { return QString::fromStdString(options_.userAgent); }
    QObject* bridge() { return &bridge_; }

    // Scripts the app asked for that the engine has not run yet.
    Q_INVOKABLE QStringList takeScripts();
    // What the engine reports, from QML.
    Q_INVOKABLE void loadStarted(const QString& url);
    Q_INVOKABLE void loadFinished(const QString& url);
    Q_INVOKABLE void loadFailed(const QString& error);
    // The page-to-app bridge: the page's `tolvane.postMessage(text)` lands here through QtPageBridge.
    void PostMessage(const QString& message);

    // Calls of the app's web view, through its handle.
    void SetMargins(int left, int top, int right, int bottom);
    void SetZoom(int percent);
    void SetShown(bool shown);
    void Load(const std::string& url);
    void Evaluate(const std::string& script);

  signals:
    void changed();
    void scriptsPending();

  private:
    QtWebViews& owner_;
    QtPageBridge bridge_{*this};
    WebViewOptions options_;
    QUrl url_;
    bool shown_ = false;
    double margins_[4] = {0, 0, 0, 0};
    double zoom_ = 1;
    QStringList scripts_;
};

class QtWebViews : public QObject, public WebViews {
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> pages READ pages NOTIFY pagesChanged)
  public:
    // `sink` hears "webview: load URL", "webview: script SCRIPT" and "webview: destroy". Margins come in
    // screen pixels; `pixelsPerUnit` turns them into window units.
    explicit QtWebViews(std::function<void(const std::string&)> sink, std::function<double()> pixelsPerUnit,
                        QObject* parent = nullptr);
    ~QtWebViews() override;

    std::unique_ptr<WebView> Create(Element& host, const WebViewOptions& options,
                                    WebViewHandlers handlers) override;
    void Pump() override;

    QList<QObject*> pages() const;

    // Used by the pages and their handles.
    void Emit(const std::string& line) const;
    double PixelsPerUnit() const { return pixelsPerUnit_ ? pixelsPerUnit_() : 1.0; }
    enum class EventKind { Started, Finished, Error, Message };
    void Queue(const QtWebPage* page, EventKind kind, std::string text);
    void Remove(QtWebPage* page);

  signals:
    void pagesChanged();

  private:
    struct Entry {
        QtWebPage* page;
        std::shared_ptr<WebViewHandlers> handlers;
    };
    struct Event {
        std::weak_ptr<WebViewHandlers> handlers;
        EventKind kind;
        std::string text;
    };
    std::function<void(const std::string&)> sink_;
    std::function<double()> pixelsPerUnit_;
    std::vector<Entry> entries_;
    std::vector<Event> events_;
};

}  // namespace tolvane
