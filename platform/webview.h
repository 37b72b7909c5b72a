#pragma once
// The in-app web view. Its events are delivered on the main thread, from the frame loop.

#include <functional>
#include <memory>
#include <string>

namespace tolvane {

class Element;

struct WebViewOptions {
    bool transparent = false;
    bool zoom = true;
    std::string userAgent;  // empty: the web view's own
    int forceDark = 0;      // 0: no forced dark mode
};

struct WebViewHandlers {
    std::function<void(const std::string& message)> onMessage;  // page-to-app bridge
    std::function<void(const std::string& error)> onLoadError;
    std::function<void(const std::string& url)> onLoadFinished;
    std::function<void(const std::string& url)> onLoadStarted;
    std::function<void(const std::string& url)> onAddressHook;  // only for an address pattern; none is set
};

class WebView {
  public:
    virtual ~WebView() = default;
    virtual void SetMargins(int left, int top, int right, int bottom) = 0;  // absolute pixels
    virtual void SetTextZoom(int percent) = 0;
    virtual void SetVisibility(bool visible) = 0;
    virtual void Load(const std::string& url) = 0;
    // Evaluates a script in the loaded page. The page reaches the app with `tolvane.postMessage(text)`,
    // which arrives in onMessage.
    virtual void EvaluateScript(const std::string& script) = 0;
    // Removes the view from the screen at once; no handler runs afterwards.
    virtual void Destroy() = 0;
};

class WebViews {
  public:
    virtual ~WebViews() = default;
    // Creates a web view over the screen, hosted by `host` (a new element with nothing else on it).
    virtual std::unique_ptr<WebView> Create(Element& host, const WebViewOptions& options,
                                            WebViewHandlers handlers) = 0;
    // Delivers pending events to the handlers. Called once per frame.
    virtual void Pump() {}
};

}  // namespace tolvane
