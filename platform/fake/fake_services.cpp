/*
 * Location works out its status from scene time whenever it is asked, with no timer of its own.
 * Web views queue their load and script answers, and Pump delivers them, so no handler runs inside
 * Load or EvaluateScript. Each view refers back to the FakeWebViews that created it, which must
 * outlive it. Ad results arrive only through a call to Finish.
 */
#include "platform/fake/fake_services.h"

#include <algorithm>

#include "platform/fake/fake_clock.h"

namespace tolvane {

void FakeLocation::Start() {
    ++starts;
    // A repeated Start is counted but does not restart the initialising time; a Start after Stop
    // does.
    if (running_) return;
    running_ = true;
    startedAt_ = clock_.SceneTime();
}

LocationStatus FakeLocation::Status() {
    if (!running_) return LocationStatus::Stopped;
    // Started at scene time 2.0 with initSeconds 0.5, it is still initialising at 2.4 and reports
    // the outcome from 2.5 on.
    if (outcome == LocationStatus::Initializing || clock_.SceneTime() - startedAt_ < initSeconds)
        return LocationStatus::Initializing;
    // Only this line updates what LastFix returns, so a new fix shows after Status has been
    // called, and it remains after Stop.
    if (outcome == LocationStatus::Running) lastFix_ = fix;
    return outcome;
}

void FakeLocation::Stop() {
    ++stops;
    running_ = false;
}

PermissionResult FakePermissions::Request(const std::string& permission) {
    asked.push_back(permission);
    auto it = answers.find(permission);
    return it == answers.end() ? PermissionResult::Granted : it->second;
}

std::vector<std::string> FakeAndroid::Messages() const {
    std::vector<std::string> out;
    for (auto& t : toasts) out.push_back(t.message);
    return out;
}

std::optional<Picture> FakeDevice::LoadPicture(const std::string& name) {
    auto it = pictures.find(name);
    if (it == pictures.end()) return std::nullopt;
    return it->second;
}

std::string FakeDevice::EncodeJpeg(const Picture& p) {
    if (p.width <= 0 || p.height <= 0) return {};
    return "\xFF\xD8 fake jpeg " + std::to_string(p.width) + "x" + std::to_string(p.height) + " \xFF\xD9";
}

int FakeDevice::RandomRange(int minInclusive, int maxExclusive) {
    // Scripted values come back as they are, whatever range was asked for.
    if (!randomValues.empty()) {
        int v = randomValues.front();
        randomValues.pop_front();
        return v;
    }
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both its ends, hence the minus one.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(rng_);
}

bool FakeDevice::Logged(const std::string& text) const {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

struct FakeWebViews::View : WebView {
    FakeWebViews& owner;
    std::shared_ptr<WebViewHandlers> handlers;
    bool destroyed = false;
    View(FakeWebViews& o, std::shared_ptr<WebViewHandlers> h) : owner(o), handlers(std::move(h)) {}
    void Note(const std::string& line) {
        if (!destroyed) owner.log.push_back(line);
    }
    void SetMargins(int l, int t, int r, int b) override {
        Note("margins " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) + " " +
             std::to_string(b));
    }
    void SetTextZoom(int percent) override { Note("zoom " + std::to_string(percent)); }
    void SetVisibility(bool visible) override { Note(std::string("visible ") + (visible ? "1" : "0")); }
    void Load(const std::string& url) override {
        Note("load " + url);
        if (!destroyed && owner.autoLoad) {
            owner.events_.push_back({handlers, 0, url});
            owner.events_.push_back({handlers, 1, url});
        }
    }
    void EvaluateScript(const std::string& script) override {
        Note("script " + script);
        if (!destroyed && script.find("ua=") != std::string::npos)
            owner.events_.push_back({handlers, 2, "ua=" + owner.userAgent});
    }
    void Destroy() override {
        // Noted before the flag is set, since Note is silent afterwards; a second Destroy
        // therefore logs nothing.
        Note("destroy");
        // The handlers object is shared with events still queued, so emptying it in place silences
        // those too.
        destroyed = true;
        *handlers = {};  // no handler runs after destruction
    }
    ~View() override = default;
};

// After Destroy this still returns the last view's handlers object, now with empty handlers, not
// nullptr.
WebViewHandlers* FakeWebViews::LastHandlers() { return views_.empty() ? nullptr : views_.back().get(); }

std::unique_ptr<WebView> FakeWebViews::Create(Element&, const WebViewOptions& options,
                                              WebViewHandlers handlers) {
    ++created;
    lastOptions = options;
    log.push_back("create");
    auto h = std::make_shared<WebViewHandlers>(std::move(handlers));
    views_.push_back(h);
    return std::make_unique<View>(*this, h);
}

void FakeWebViews::Pump() {
    // Takes the queue first: a handler may call Load, which appends to events_, and those events
    // wait for the next Pump.
    auto events = std::move(events_);
    events_.clear();
    for (auto& e : events) {
        auto& h = *e.target;
        if (e.kind == 0 && h.onLoadStarted) h.onLoadStarted(e.text);
        if (e.kind == 1 && h.onLoadFinished) h.onLoadFinished(e.text);
        if (e.kind == 2 && h.onMessage) h.onMessage(e.text);
    }
}

void FakeAds::RemoveListener(AdsListener* l) {
    // Removes every entry of a listener that was added more than once.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
}

void FakeAds::Finish(const std::string& placement, AdResult result) {
    // Iterates over a copy because a listener may add or remove listeners in its callback, which
    // would invalidate the loop.
    auto copy = listeners;
    for (auto* l : copy) l->OnAdsFinish(placement, result);
}

}  // namespace tolvane
