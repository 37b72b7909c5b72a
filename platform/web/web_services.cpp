#include "platform/web/web_services.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdlib>

#include "platform/web/browser.h"

namespace tolvane {
namespace {

WebPlatform* gPlatform = nullptr;
// The page calls plain C functions, which have no object of their own, so they reach the services
// through these. They point into the WebPlatform, which has to live as long as the page can call
// back.
WebHttp* gHttp = nullptr;
WebLocation* gLocation = nullptr;
WebViewsInPage* gWebViews = nullptr;
WebShare* gShare = nullptr;

// "/a/b/../c/./d" gives "/a/c/d": one key per file however the app spells its path.
std::string Canonical(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    // "<=" lets the last round see an empty part for "" or a trailing slash, which is skipped; at
    // then becomes size + 1 and ends the loop.
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(at, end - at);
        if (part == "..") {
            // ".." at the root stays at the root: "/../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

// Needs a canonical path, whose leading slash means rfind finds one. "/a/b" gives "/a", "/a" gives
// "/", and "/" gives itself.
std::string Parent(const std::string& canonical) {
    const auto slash = canonical.rfind('/');
    return slash == 0 ? "/" : canonical.substr(0, slash);
}

// Makes the path canonical itself, which changes nothing on one that already is; DirKey leaves
// that to its caller.
std::string FileKey(const std::string& path) { return "tolvane:file:" + Canonical(path); }
std::string DirKey(const std::string& canonical) { return "tolvane:dir:" + canonical; }

// 1 stored, 0 not stored, -1 the browser will not say.
int Stored(const std::string& key) { return tolvane_js_store_has(key.c_str()); }
bool Has(const std::string& key) { return Stored(key) == 1; }
bool Put(const std::string& key, const std::string& value) {
    return tolvane_js_store_set(key.c_str(), value.data(), static_cast<int>(value.size())) != 0;
}
bool DirExists(const std::string& canonical) { return canonical == "/" || Has(DirKey(canonical)); }

}  // namespace

// HTTP -------------------------------------------------------------------------------------------------

WebHttp* WebHttp::Current() { return gHttp; }

Request WebHttp::Start(std::shared_ptr<RequestState> state, const std::string& body) {
    const int id = next_++;
    inFlight_[id] = state;
    const std::string url = EscapeUrl(state->url);
    constexpr HttpLimits limits;
    tolvane_js_fetch(id, state->method.c_str(), url.c_str(), body.data(), static_cast<int>(body.size()),
                     static_cast<int>(limits.connectSeconds * 1000),
                     static_cast<int>(limits.totalSeconds * 1000), static_cast<int>(limits.maxBodyBytes));
    return Request(std::move(state));
}

Request WebHttp::Get(const std::string& url) { return Start(NewRequestState("GET", url), ""); }

Request WebHttp::PostForm(const std::string& url, const Form& form) {
    return Start(NewRequestState("POST", url, form), EncodeForm(form));
}

void WebHttp::Finish(int id, int status, std::string body, std::string error) {
    auto it = inFlight_.find(id);
    if (it == inFlight_.end()) return;
    RequestState& s = *it->second;
    s.status = status;
    s.body = std::move(body);
    s.failed = !error.empty() || status < 200 || status >= 300;  // a redirect too: it is never followed
    s.error = s.failed ? (error.empty() ? "HTTP status " + std::to_string(status) : error) : "";
    s.done = true;
    inFlight_.erase(it);
}

// Clock ------------------------------------------------------------------------------------------------

std::int64_t WebClock::NowUnix() { return static_cast<std::int64_t>(std::floor(tolvane_js_now_ms() / 1000)); }

// The browser fills six ints, year to second, in the order FromLocal passes them back.
DateTime WebClock::ToLocal(std::int64_t unixSeconds) {
    int f[6] = {};
    tolvane_js_to_local(static_cast<double>(unixSeconds), f);
    return {f[0], f[1], f[2], f[3], f[4], f[5]};
}

std::int64_t WebClock::FromLocal(const DateTime& d) {
    return static_cast<std::int64_t>(
        tolvane_js_from_local(d.year, d.month, d.day, d.hour, d.minute, d.second));
}

double WebClock::SceneTime() { return tolvane_js_scene_ms() / 1000; }

std::string WebClock::MonthName(int month) {
    // Months count from 1; anything outside 1 to 12 gives "" without asking the browser.
    if (month < 1 || month > 12) return "";
    return browser::Take(tolvane_js_month_name(month, locale_.c_str()));
}

// Files ------------------------------------------------------------------------------------------------

// The same folders as a phone's (and the desktop's below its storage root), below "/storage".
WebFiles::WebFiles() : data_(AppDataFolder("/storage")), cache_(AppCacheFolder("/storage")) {
    CreateDirectory(data_);
    CreateDirectory(cache_);
}

bool WebFiles::DirectoryExists(const std::string& path) { return DirExists(Canonical(path)); }

bool WebFiles::CreateDirectory(const std::string& path) {
    const std::string c = Canonical(path);
    if (Stored(FileKey(c)) != 0) return false;
    if (DirExists(c)) return true;
    if (!CreateDirectory(Parent(c))) return false;
    return Put(DirKey(c), "");
}

bool WebFiles::FileExists(const std::string& path) { return Has(FileKey(path)); }

bool WebFiles::CreateFile(const std::string& path) {
    // Whatever the browser will not show may be a file: never write an empty one over it.
    const int stored = Stored(FileKey(path));
    if (stored != 0) return stored > 0;
    return WriteAll(path, "");
}

FileRead WebFiles::ReadAll(const std::string& path, std::string& content) {
    content.clear();
    int size = 0;
    char* bytes = tolvane_js_store_get(FileKey(path).c_str(), &size);
    if (!bytes) return size < 0 ? FileRead::Unreadable : FileRead::Absent;
    content.assign(bytes, static_cast<std::size_t>(size));
    std::free(bytes);
    return FileRead::Read;
}

bool WebFiles::WriteAll(const std::string& path, const std::string& content) {
    const std::string c = Canonical(path);
    // The second test refuses a path that is already a folder, the counterpart of the file test in
    // CreateDirectory. The root is refused by it too.
    if (!DirExists(Parent(c)) || DirExists(c)) return false;  // as a desktop: no file without its folder
    return Put(FileKey(c), content);
}

// Text -------------------------------------------------------------------------------------------------

std::string WebText::ToUpper(std::string_view utf8) {
    return browser::Take(tolvane_js_upper(std::string(utf8).c_str(), locale_.c_str()));
}

// Compiles each pattern once and keeps the result. A pattern that doesn't compile is kept as null,
// so it isn't tried again and matches no text.
bool WebText::MatchesWhole(std::string_view pattern, std::string_view text) {
    auto it = compiled_.find(pattern);
    if (it == compiled_.end()) {
        std::shared_ptr<BoundedRegex> re = BoundedRegex::Compile(pattern, [](char32_t c) {
            // ASCII is decided here, which spares a call into the browser for most characters of
            // ordinary Latin text.
            if (c < 0x80)
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
            return tolvane_js_is_word(static_cast<int>(c)) != 0;
        });
        it = compiled_.emplace(std::string(pattern), std::move(re)).first;
    }
    return it->second && it->second->MatchesWhole(text);
}

// Location ---------------------------------------------------------------------------------------------

WebLocation* WebLocation::Current() { return gLocation; }

// Does nothing while a fix is awaited or arriving; after Stop or a failure it asks anew. The
// status changes before the call because Answer drops whatever comes in any other state.
void WebLocation::Start() {
    if (status_ == LocationStatus::Initializing || status_ == LocationStatus::Running) return;
    status_ = LocationStatus::Initializing;
    browser::Call("location.start");
}

void WebLocation::Stop() {
    status_ = LocationStatus::Stopped;
    browser::Call("location.stop");
}

void WebLocation::Answer(int outcome, double latitude, double longitude) {
    // An answer still under way when Stop was called must not bring the service back to Running.
    if (status_ != LocationStatus::Initializing && status_ != LocationStatus::Running) return;
    switch (outcome) {
        case 0:
            // Later positions also come through here while Running, each replacing the last.
            fix_ = {static_cast<float>(latitude), static_cast<float>(longitude)};
            status_ = LocationStatus::Running;
            break;
        case 1:
            enabled_ = false;
            status_ = LocationStatus::Failed;
            break;
        case 2:
            status_ = LocationStatus::Failed;
            break;
        default:
            break;  // timed out: still waiting for a first fix
    }
}

// Only an answer of exactly "denied" refuses location; any other, an empty one included, counts as
// granted. Other permissions are granted without asking the page.
PermissionResult WebPermissions::Request(const std::string& permission) {
    if (permission != "android.permission.ACCESS_FINE_LOCATION") return PermissionResult::Granted;
    return browser::Call("permission.location") == "denied" ? PermissionResult::Denied
                                                            : PermissionResult::Granted;
}

// Toasts, device ---------------------------------------------------------------------------------------

void WebAndroid::MakeToastAndShow(const std::string& message, int) { browser::Call("toast", message); }

void WebAndroid::Pump() {
    std::vector<std::function<void()>> work;
    // Taken out of the queue before running, so work that calls RunOnUiThread doesn't disturb the
    // loop; what it adds waits for the next Pump.
    work.swap(queue_);
    for (auto& w : work) w();
}

void WebDevice::SetSleepTimeout(SleepTimeout timeout) {
    browser::Call("wakelock", timeout == SleepTimeout::NeverSleep ? "on" : "off");
}

void WebDevice::OpenUrl(const std::string& url) { browser::Call("open", url); }

// An empty or non-numeric answer gives 0.
int WebDevice::ScreenWidth() { return std::atoi(browser::Call("screen.width").c_str()); }
int WebDevice::ScreenHeight() { return std::atoi(browser::Call("screen.height").c_str()); }

// The upper bound is excluded: for 3 and 7 the browser is asked for a number below 4, which gives
// 3 to 6. An empty or reversed range gives minInclusive. The difference of the bounds has to fit
// an int.
int WebDevice::RandomRange(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return minInclusive + tolvane_js_random(maxExclusive - minInclusive);
}

void WebDevice::Log(const std::string& line) { browser::Call("log", line); }

// Web view ---------------------------------------------------------------------------------------------

namespace {

// The app's handle on one frame, known to the page by its number. It keeps a reference to its
// owner, which therefore has to outlive it.
class FrameView : public WebView {
  public:
    FrameView(WebViewsInPage& owner, int id) : owner_(owner), id_(id) {}
    ~FrameView() override { Destroy(); }
    void SetMargins(int left, int top, int right, int bottom) override {
        Do("margins", "[" + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) +
                          "," + std::to_string(bottom) + "]");
    }
    void SetTextZoom(int percent) override { Do("zoom", std::to_string(percent)); }
    void SetVisibility(bool visible) override { Do("visible", visible ? "true" : "false"); }
    void Load(const std::string& url) override { Do("load", browser::Json(url)); }
    void EvaluateScript(const std::string& script) override { Do("script", browser::Json(script)); }
    // Runs once, whether called by the app, the destructor or both. The handlers are forgotten
    // before the page is told, so events of a dying frame no longer reach the app.
    void Destroy() override {
        if (gone_) return;
        gone_ = true;
        owner_.Forget(id_);
        browser::Call("webview.destroy", std::to_string(id_));
    }

  private:
    // Sends the frame's number and a value that must already be JSON: SetTextZoom(120) on frame 3
    // calls "webview.zoom" with [3,120]. After Destroy it does nothing, so a handle kept too long
    // is harmless to the page.
    void Do(const char* what, const std::string& value) {
        if (!gone_)
            browser::Call(std::string("webview.") + what, "[" + std::to_string(id_) + "," + value + "]");
    }
    WebViewsInPage& owner_;
    int id_;
    bool gone_ = false;
};

}  // namespace

WebViewsInPage* WebViewsInPage::Current() { return gWebViews; }

std::unique_ptr<WebView> WebViewsInPage::Create(Element&, const WebViewOptions& options,
                                                WebViewHandlers handlers) {
    const int id = next_++;
    // Stored before the page is asked for the frame, so that its first event finds them.
    views_[id] = std::move(handlers);
    browser::Call("webview.create", "[" + std::to_string(id) + "," +
                                        (options.transparent ? "true" : "false") + "," +
                                        browser::Json(options.userAgent) + "]");
    return std::make_unique<FrameView>(*this, id);
}

void WebViewsInPage::Event(int id, const std::string& kind, const std::string& text) {
    auto it = views_.find(id);
    if (it == views_.end()) return;
    const WebViewHandlers& h = it->second;  // a handler may destroy the view: copy what it needs first
    std::function<void(const std::string&)> handler = kind == "message"    ? h.onMessage
                                                      : kind == "error"    ? h.onLoadError
                                                      : kind == "started"  ? h.onLoadStarted
                                                      : kind == "finished" ? h.onLoadFinished
                                                                           : nullptr;
    // Empty for a kind not listed above and for a handler the app didn't set; the event is then
    // dropped.
    if (handler) handler(text);
}

// Share ------------------------------------------------------------------------------------------------

WebShare* WebShare::Current() { return gShare; }

void WebShare::Share(ShareContent content) {
    const int id = next_++;
    // Built before content is moved into the map below, which leaves its strings unspecified.
    const std::string argument = "[" + std::to_string(id) + "," + browser::Json(content.subject) + "," +
                                 browser::Json(content.text) + "," + browser::Json(content.link) + "]";
    // Entered before the page is asked, so an answer that comes during the call is matched.
    waiting_[id] = std::move(content);
    browser::Call("share", argument);
}

void WebShare::Answer(int id, bool shared, const std::string& how) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    ShareContent content = std::move(it->second);
    // Removed before onResult runs: the callback may start another share, and a second answer with
    // this number finds nothing. The local content keeps the callback alive meanwhile.
    waiting_.erase(it);
    if (content.onResult) content.onResult(shared ? ShareResult::Shared : ShareResult::NotShared, how);
}

// The platform -----------------------------------------------------------------------------------------

WebPlatform::WebPlatform(const std::string& language, const std::string& locale)
    : clock_(locale), text_(locale), device_(language), platform_{clock_,    http_,        location_, files_,
                                                                  text_,     permissions_, android_,  device_,
                                                                  webviews_, share_,       ads_} {
    gPlatform = this;
    gHttp = &http_;
    gLocation = &location_;
    gWebViews = &webviews_;
    gShare = &share_;
}

}  // namespace tolvane

// What the page calls back when something it was asked for has ended.
extern "C" {

// Takes over both body and error, which are malloc'ed. The body is copied by its size, since a
// download may hold zero bytes; null gives an empty one. Without a service the error still has to
// be freed here. EMSCRIPTEN_KEEPALIVE keeps the function from being dropped at link time, as
// nothing in C++ calls it.
EMSCRIPTEN_KEEPALIVE void tolvane_http_done(int id, int status, char* body, int size, char* error) {
    std::string bytes = body ? std::string(body, static_cast<std::size_t>(size)) : std::string();
    std::free(body);
    if (auto* http = tolvane::WebHttp::Current())
        http->Finish(id, status, std::move(bytes), tolvane::browser::Take(error));
    else
        std::free(error);
}

EMSCRIPTEN_KEEPALIVE void tolvane_location_answer(int outcome, double latitude, double longitude) {
    if (auto* l = tolvane::WebLocation::Current()) l->Answer(outcome, latitude, longitude);
}

// Both strings are copied for Event and not freed here; neither may be null, because a std::string
// is made from each.
EMSCRIPTEN_KEEPALIVE void tolvane_webview_event(int id, const char* kind, const char* text) {
    if (auto* w = tolvane::WebViewsInPage::Current()) w->Event(id, kind, text);
}

// Any value of shared but 0 counts as shared; how must not be null and isn't freed here.
EMSCRIPTEN_KEEPALIVE void tolvane_share_answer(int id, int shared, const char* how) {
    if (auto* s = tolvane::WebShare::Current()) s->Answer(id, shared != 0, how);
}
}
