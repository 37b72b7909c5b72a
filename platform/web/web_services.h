#pragma once
// Every platform service over the browser's own interfaces (fetch, Date and Intl, localStorage, the
// Geolocation, Web Share, Clipboard and Wake Lock interfaces, an in-page frame for the web view). What a
// page shows outside the scene (toasts, the frame, the closing screen) is asked of the shell through
// browser::Call.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/web/bounded_regex.h"

namespace tolvane {

// The desktop client's rules: a request is sent once and never follows a redirect; a network error, a
// redirect or a status of 400 and above is a failure; so is an exchange beyond the HttpLimits.
class WebHttp : public Http {
  public:
    Request Get(const std::string& url) override;
    Request PostForm(const std::string& url, const Form& form) override;
    void Poll() override {}
    bool Pending() const override { return !inFlight_.empty(); }
    void WaitForActivity(double) override {}  // the browser answers between frames, never inside one

    // Called by the page when a fetch has ended; `error` is "" on success.
    void Finish(int id, int status, std::string body, std::string error);
    static WebHttp* Current();

  private:
    Request Start(std::shared_ptr<RequestState> state, const std::string& body);
    int next_ = 1;
    std::map<int, std::shared_ptr<RequestState>> inFlight_;
};

class WebClock : public Clock {
  public:
    explicit WebClock(std::string locale) : locale_(std::move(locale)) {}
    std::int64_t NowUnix() override;
    DateTime ToLocal(std::int64_t unixSeconds) override;
    std::int64_t FromLocal(const DateTime& local) override;
    double SceneTime() override;
    std::string MonthName(int month) override;

  private:
    std::string locale_;  // a BCP 47 tag, "" for the browser's
};

// Files in localStorage under "tolvane:" and their path, one character per byte; folders as keys of their
// own. A write the browser refuses (storage full or off) reports failure; a read it refuses is Unreadable,
// never Absent.
class WebFiles : public Files {
  public:
    WebFiles();
    std::string PersistentDataPath() override { return data_; }
    std::string TemporaryCachePath() override { return cache_; }
    std::string AssetsPath() override { return "assets"; }
    bool DirectoryExists(const std::string& path) override;
    bool CreateDirectory(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    bool CreateFile(const std::string& path) override;
    FileRead ReadAll(const std::string& path, std::string& content) override;
    bool WriteAll(const std::string& path, const std::string& content) override;

  private:
    std::string data_, cache_;
};

class WebText : public Text {
  public:
    explicit WebText(std::string locale) : locale_(std::move(locale)) {}
    std::string ToUpper(std::string_view utf8) override;
    bool MatchesWhole(std::string_view pattern, std::string_view text) override;

  private:
    std::string locale_;
    std::map<std::string, std::shared_ptr<BoundedRegex>, std::less<>> compiled_;
};

// navigator.geolocation: a refusal switches location off (the app then asks for it), no position at all is
// a failure, and a time-out leaves the service initialising.
class WebLocation : public Location {
  public:
    bool IsEnabledByUser() override { return enabled_; }
    void Start() override;
    LocationStatus Status() override { return status_; }
    LocationFix LastFix() override { return fix_; }
    void Stop() override;
    // From the page: 0 a position, 1 refused, 2 unavailable, 3 timed out.
    void Answer(int outcome, double latitude, double longitude);
    static WebLocation* Current();

  private:
    bool enabled_ = true;
    LocationStatus status_ = LocationStatus::Stopped;
    LocationFix fix_;
};

// Internet, storage and network state are the browser's to give and always there; location is what the
// browser answered when the page asked before the app started.
class WebPermissions : public Permissions {
  public:
    PermissionResult Request(const std::string& permission) override;
};

class WebAndroid : public Android {
  public:
    void RunOnUiThread(std::function<void()> work) override { queue_.push_back(std::move(work)); }
    void MakeToastAndShow(const std::string& message, int duration) override;
    void Pump() override;

  private:
    std::vector<std::function<void()>> queue_;
};

class WebDevice : public Device {
  public:
    explicit WebDevice(std::string language) : language_(std::move(language)) {}
    void SetRunInBackground(bool) override {}  // the shell's timer keeps frames going while hidden
    void SetSleepTimeout(SleepTimeout timeout) override;
    void Quit() override { quit_ = true; }
    bool QuitRequested() const override { return quit_; }
    void OpenUrl(const std::string& url) override;
    std::string SystemLanguage() override { return language_; }
    int ScreenWidth() override;
    int ScreenHeight() override;
    std::optional<Picture> LoadPicture(const std::string&) override { return std::nullopt; }
    std::string EncodeJpeg(const Picture&) override { return {}; }
    int RandomRange(int minInclusive, int maxExclusive) override;
    void Log(const std::string& line) override;

  private:
    std::string language_;
    bool quit_ = false;
};

// The donation page in a frame over the app. The frame's page reaches the app with tolvane.postMessage,
// which the shell defines in it and carries over window.postMessage.
class WebViewsInPage : public WebViews {
  public:
    std::unique_ptr<WebView> Create(Element& host, const WebViewOptions& options,
                                    WebViewHandlers handlers) override;
    // From the page: what happened in frame `id` ("message", "error", "started", "finished") and its text.
    void Event(int id, const std::string& kind, const std::string& text);
    void Forget(int id) { views_.erase(id); }
    static WebViewsInPage* Current();

  private:
    int next_ = 1;
    std::map<int, WebViewHandlers> views_;
};

// The Web Share interface where the browser has it; otherwise subject, text and link go to the clipboard
// and a toast says so.
class WebShare : public ShareSheet {
  public:
    void Share(ShareContent content) override;
    void Answer(int id, bool shared, const std::string& how);
    static WebShare* Current();

  private:
    int next_ = 1;
    std::map<int, ShareContent> waiting_;
};

// No advertising network reaches a browser here: no placement is ever ready.
class WebAds : public Ads {
  public:
    void Initialize(const std::string&, bool) override {}
    bool IsReady(const std::string&) override { return false; }
    void Show(const std::string&) override {}
    void AddListener(AdsListener*) override {}
    void RemoveListener(AdsListener*) override {}
};

// Every service of the page, made once.
class WebPlatform {
  public:
    // `language`: one of the 43 names; `locale`: its BCP 47 tag ("" for the browser's).
    WebPlatform(const std::string& language, const std::string& locale);
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;
    Platform& platform() { return platform_; }
    WebHttp& http() { return http_; }

  private:
    WebClock clock_;
    WebHttp http_;
    WebLocation location_;
    WebFiles files_;
    WebText text_;
    WebPermissions permissions_;
    WebAndroid android_;
    WebDevice device_;
    WebViewsInPage webviews_;
    WebShare share_;
    WebAds ads_;
    Platform platform_;
};

}  // namespace tolvane
