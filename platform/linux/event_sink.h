#pragma once

#include <functional>
#include <string>

#include "platform/share.h"

namespace tolvane {

// Everything the desktop platform is asked to do that a phone would show outside the app (a toast, a
// browser, a permission dialog, a web view, an advert, quitting) is reported as one line through this
// sink, so the headless shell can print it and tests can check it.
using EventSink = std::function<void(const std::string& line)>;

// The event lines, one format each whichever shell reports them.
namespace event_line {
inline std::string Toast(const std::string& message) { return "toast: " + message; }
inline std::string Share(const ShareContent& c) {
    return "share: " + c.subject + " | " + c.text + " | " + c.link;
}
inline std::string WebViewLoad(const std::string& url) { return "webview: load " + url; }
inline std::string WebViewScript(const std::string& script) { return "webview: script " + script; }
inline std::string WebViewDestroy() { return "webview: destroy"; }
inline std::string Permission(const std::string& name) { return "permission: " + name; }
inline std::string Browser(const std::string& url) { return "browser: " + url; }
inline std::string Quit() { return "quit"; }
inline std::string AdInit(const std::string& gameId, bool testMode) {
    return "ad: init " + gameId + " " + (testMode ? "true" : "false");
}
inline std::string AdShow(const std::string& placement) { return "ad: show " + placement; }
}  // namespace event_line

}  // namespace tolvane
