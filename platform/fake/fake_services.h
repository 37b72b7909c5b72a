#pragma once
// Scripted doubles of the smaller platform services. Each records what it was asked.

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/android.h"
#include "platform/device.h"
#include "platform/location.h"
#include "platform/permissions.h"
#include "platform/share.h"
#include "platform/webview.h"

namespace tolvane {

class FakeClock;

// After Start the service initialises for `initSeconds` of scene time, then reports `outcome` with `fix`.
class FakeLocation : public Location {
  public:
    explicit FakeLocation(FakeClock& clock) : clock_(clock) {}

    bool enabled = true;
    double initSeconds = 0.5;
    LocationStatus outcome = LocationStatus::Running;  // Initializing means it never leaves that state
    LocationFix fix{48.856613f, 2.352222f};
    int starts = 0, stops = 0;

    bool IsEnabledByUser() override { return enabled; }
    void Start() override;
    LocationStatus Status() override;
    LocationFix LastFix() override { return lastFix_; }
    void Stop() override;

  private:
    FakeClock& clock_;
    bool running_ = false;
    double startedAt_ = 0;
    LocationFix lastFix_{};
};

class FakePermissions : public Permissions {
  public:
    std::map<std::string, PermissionResult> answers;  // absent: granted
    std::vector<std::string> asked;
    PermissionResult Request(const std::string& permission) override;
};

// Runs UI-thread work at once and records every toast.
class FakeAndroid : public Android {
  public:
    struct Toast {
        std::string message;
        int duration;
    };
    std::vector<Toast> toasts;
    void RunOnUiThread(std::function<void()> work) override { work(); }
    void MakeToastAndShow(const std::string& message, int duration) override {
        toasts.push_back({message, duration});
    }
    std::vector<std::string> Messages() const;
};

class FakeDevice : public Device {
  public:
    bool runInBackground = false;
    std::optional<SleepTimeout> sleepTimeout;
    int quits = 0;
    std::vector<std::string> openedUrls;
    std::vector<std::string> log;
    std::string language = "English";
    int width = 1080, height = 2340;
    std::map<std::string, Picture> pictures{{"LogoShare", Picture{2, 2, std::vector<std::uint8_t>(12, 200)}}};
    // Drawn first, in order; then a fixed-seed generator. They start with the twelve draws that make the
    // identity "0A1B2C3D4E5F" from the symbol table, so a test knows its new user's id.
    std::deque<int> randomValues{35, 0, 26, 1, 27, 2, 28, 3, 29, 4, 30, 5};

    void SetRunInBackground(bool run) override { runInBackground = run; }
    void SetSleepTimeout(SleepTimeout t) override { sleepTimeout = t; }
    void Quit() override { ++quits; }
    bool QuitRequested() const override { return quits > 0; }
    void OpenUrl(const std::string& url) override { openedUrls.push_back(url); }
    std::string SystemLanguage() override { return language; }
    int ScreenWidth() override { return width; }
    int ScreenHeight() override { return height; }
    std::optional<Picture> LoadPicture(const std::string& name) override;
    std::string EncodeJpeg(const Picture& p) override;
    int RandomRange(int minInclusive, int maxExclusive) override;
    void Log(const std::string& line) override { log.push_back(line); }
    // Whether a log line contains `text`.
    bool Logged(const std::string& text) const;

  private:
    std::mt19937 rng_{12345};
};

// A web view that records every call as one line ("load URL", "script S", "margins 5 100 5 5", …) in the
// shared log of its FakeWebViews, and answers a load like a page that loads at once: at the next Pump its
// handlers hear load started and load finished, and a script that posts "ua=" + navigator.userAgent
// answers with userAgent below.
class FakeWebViews : public WebViews {
  public:
    std::vector<std::string> log;
    std::string userAgent = "FakeWebView/1.0";
    bool autoLoad = true;
    int created = 0;
    WebViewOptions lastOptions;
    struct View;
    // The handlers of the last created view (to fire page messages or load errors by hand).
    WebViewHandlers* LastHandlers();

    std::unique_ptr<WebView> Create(Element& host, const WebViewOptions& options,
                                    WebViewHandlers handlers) override;
    void Pump() override;

  private:
    friend struct View;
    struct Event {
        std::shared_ptr<WebViewHandlers> target;
        int kind;  // 0 started, 1 finished, 2 message
        std::string text;
    };
    std::vector<std::shared_ptr<WebViewHandlers>> views_;
    std::vector<Event> events_;
};

class FakeShareSheet : public ShareSheet {
  public:
    std::vector<ShareContent> shares;
    void Share(ShareContent content) override { shares.push_back(std::move(content)); }
};

class FakeAds : public Ads {
  public:
    struct Init {
        std::string gameId;
        bool testMode;
    };
    std::vector<Init> inits;
    std::set<std::string> ready;  // placements reported ready
    std::vector<std::string> shown;
    std::vector<AdsListener*> listeners;

    void Initialize(const std::string& gameId, bool testMode) override {
        inits.push_back({gameId, testMode});
    }
    bool IsReady(const std::string& placement) override { return ready.count(placement) > 0; }
    void Show(const std::string& placement) override { shown.push_back(placement); }
    void AddListener(AdsListener* l) override { listeners.push_back(l); }
    void RemoveListener(AdsListener* l) override;
    // Tells every listener that a video ended.
    void Finish(const std::string& placement, AdResult result);
};

}  // namespace tolvane
