// The desktop stand-ins for the web view, the share sheet and the ad service: what they report through
// the event sink and when their results come back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "platform/linux/simulated_ads.h"
#include "platform/scene.h"
#include "shell/headless/recording_share.h"
#include "shell/headless/recording_webviews.h"

namespace tolvane {
namespace {

// The sink keeps a pointer to this object, so a Lines must stay where it is and outlive the
// service that reports to it. The tests declare it before the service for that reason.
struct Lines {
    std::vector<std::string> lines;
    EventSink Sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

TEST(RecordingWebViews, ReportsCallsAndAnswersLikeAPageThatLoadsAtOnce) {
    Lines out;
    RecordingWebViews views(out.Sink());
    std::vector<std::string> heard;
    WebViewHandlers h;
    h.onLoadStarted = [&](const std::string& url) { heard.push_back("started " + url); };
    h.onLoadFinished = [&](const std::string& url) { heard.push_back("finished " + url); };
    h.onMessage = [&](const std::string& m) { heard.push_back("message " + m); };
    FakePlatform fake;
    Scene scene(fake.platform);
    auto view = views.Create(scene.Root().AddChild("host"), WebViewOptions{}, h);

    // Margins leave no line at the sink: the list at the end of the test has none for this call.
    view->SetMargins(5, 100, 5, 5);
    view->Load("http://h.example/a%20b");
    EXPECT_TRUE(heard.empty());  // nothing before the next Pump
    views.Pump();
    // Both handlers get the address as it was given to Load, with %20 still in place.
    EXPECT_EQ(heard, (std::vector<std::string>{"started http://h.example/a%20b",
                                               "finished http://h.example/a%20b"}));

    // The first script posts a message that the view must answer with its user agent. The second
    // posts nothing, so the same Pump takes heard from 2 entries to 3, not 4.
    view->EvaluateScript("tolvane.postMessage(\"ua=\" + navigator.userAgent);");
    view->EvaluateScript("document.title");
    views.Pump();
    EXPECT_EQ(heard.back(), std::string("message ua=") + RecordingWebViews::kUserAgent);
    EXPECT_EQ(heard.size(), 3u);

    // Destroyed: queued events are dropped and the view reports nothing more.
    view->Load("http://h.example/late");
    // The load just before is still queued here, so Destroy has an event to drop. The load just
    // after must be refused altogether.
    view->Destroy();
    view->Load("http://h.example/after");
    views.Pump();
    EXPECT_EQ(heard.size(), 3u);
    // The sink is told at the call and not at the Pump, so "late" is listed although its events
    // were dropped. "after" is missing because the view was already destroyed.
    EXPECT_EQ(out.lines,
              (std::vector<std::string>{"webview: load http://h.example/a%20b",
                                        "webview: script tolvane.postMessage(\"ua=\" + navigator.userAgent);",
                                        "webview: script document.title",
                                        "webview: load http://h.example/late", "webview: destroy"}));
}

// Destroying a view from its own handler happens in the middle of Pump, which must notice it
// before it goes on from "started" to "finished". The null sink shows that the service also works
// with nobody listening.
TEST(RecordingWebViews, HandlerMayDestroyItsOwnView) {
    RecordingWebViews views(nullptr);
    // Declared before the handlers because they capture it by reference. Create fills it in later,
    // before the Pump that first calls them. Destroy leaves the object owned here, so it is still
    // there when the handler returns to Pump.
    std::unique_ptr<WebView> view;
    int finished = 0;
    WebViewHandlers h;
    h.onLoadStarted = [&](const std::string&) { view->Destroy(); };
    h.onLoadFinished = [&](const std::string&) { ++finished; };
    FakePlatform fake;
    Scene scene(fake.platform);
    view = views.Create(scene.Root().AddChild("host"), WebViewOptions{}, h);
    view->Load("http://h.example/");
    views.Pump();
    EXPECT_EQ(finished, 0);
}

TEST(RecordingShareSheet, ReportsTheShareAndSharesAtTheNextPump) {
    Lines out;
    RecordingShareSheet sheet(out.Sink());
    std::vector<std::string> results;
    // Filled by position: subject, text, an empty link, no files, then the result callback. The
    // empty link is why the sink's line ends with a bar and a blank.
    ShareContent c{"Subject", "Text", "", {}, [&](ShareResult r, const std::string& app) {
                       results.push_back(ShareResultName(r) + "/" + app);
                   }};
    sheet.Share(c);
    EXPECT_EQ(out.lines, std::vector<std::string>{"share: Subject | Text | "});
    EXPECT_TRUE(results.empty());
    sheet.Pump();
    // A second Pump shows that the result is delivered once and then forgotten.
    sheet.Pump();
    // The result's name, a slash, then the selected app, which is empty here.
    EXPECT_EQ(results, std::vector<std::string>{"Shared/"});
}

// Keeps each result as placement, slash and the number of the enum value, so one string comparison
// checks both.
struct Listener : AdsListener {
    std::vector<std::string> finished;
    void OnAdsFinish(const std::string& placement, AdResult result) override {
        finished.push_back(placement + "/" + std::to_string(static_cast<int>(result)));
    }
};

// The result is fixed when the service is made, so each of the three outcomes gets a new clock,
// service and listeners.
TEST(SimulatedAds, PlacementReadyHalfASecondAfterInitAndResultThreeSecondsAfterShow) {
    for (AdResult result : {AdResult::Finished, AdResult::Skipped, AdResult::Failed}) {
        SCOPED_TRACE(static_cast<int>(result));
        FakeClock clock;
        Lines out;
        SimulatedAds ads(clock, out.Sink(), result);
        Listener listener, gone;
        ads.AddListener(&listener);
        ads.AddListener(&gone);
        // Removed before anything happens, so this listener must stay empty while the other one
        // hears the result.
        ads.RemoveListener(&gone);

        EXPECT_FALSE(ads.IsReady("video"));
        ads.Initialize("1234567", true);
        // One step short of the limit, then exactly on it: 0.49 s is not ready, 0.50 s is. IsReady
        // follows the clock by itself, without a Pump.
        clock.Advance(0.49);
        EXPECT_FALSE(ads.IsReady("video"));
        // If this call restarted the wait, the placement would not be ready before 0.99 s and the
        // check at 0.50 s would fail. The sink still gets a line for it.
        ads.Initialize("1234567", false);  // a service already up stays on its first timing
        clock.Advance(0.01);
        EXPECT_TRUE(ads.IsReady("video"));

        ads.Show("video");
        // At 2.99 s a Pump has nothing to deliver. At 3.00 s the first Pump delivers the result
        // and the second must not repeat it.
        clock.Advance(2.99);
        ads.Pump();
        EXPECT_TRUE(listener.finished.empty());
        clock.Advance(0.01);
        ads.Pump();
        ads.Pump();
        EXPECT_EQ(listener.finished,
                  std::vector<std::string>{"video/" + std::to_string(static_cast<int>(result))});
        EXPECT_TRUE(gone.finished.empty());
        EXPECT_EQ(out.lines, (std::vector<std::string>{"ad: init 1234567 true", "ad: init 1234567 false",
                                                       "ad: show video"}));
    }
}

TEST(SimulatedAds, ListenersHearReadyAndStartAndNoSecondVideoPlaysAtOnce) {
    // Adds the ready and start events to the finish results that Listener already keeps.
    struct Heard : Listener {
        std::vector<std::string> events;
        void OnAdsReady(const std::string&) override { events.push_back("ready"); }
        void OnAdsStart(const std::string& placement) override { events.push_back("start " + placement); }
    };
    FakeClock clock;
    SimulatedAds ads(clock, nullptr, AdResult::Finished);
    Heard heard;
    ads.AddListener(&heard);
    ads.Initialize("1234567", true);
    clock.Advance(SimulatedAds::kReadyAfterSeconds);
    ads.Pump();
    ads.Show("video");
    EXPECT_TRUE(ads.Playing());
    // The full three seconds remain, as the clock has not moved since Show.
    EXPECT_EQ(ads.SecondsLeft(), 3);
    EXPECT_FALSE(ads.IsReady("video"));
    // Refused without disturbing the first video: it ends as Failed at the next Pump and sends no
    // second "start video".
    ads.Show("video");  // while the first plays
    ads.Pump();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"ready", "start video"}));
    EXPECT_EQ(heard.finished,
              std::vector<std::string>{"video/" + std::to_string(static_cast<int>(AdResult::Failed))});
    clock.Advance(1.5);
    ads.Pump();
    // 1.5 of the 3 seconds are left, which is given as 2 and not cut down to 1.
    EXPECT_EQ(ads.SecondsLeft(), 2);
    // Ends the video before its time, and the result is Skipped although the service was made with
    // Finished.
    ads.Skip();
    ads.Pump();
    EXPECT_FALSE(ads.Playing());
    EXPECT_EQ(heard.finished.back(), "video/" + std::to_string(static_cast<int>(AdResult::Skipped)));
}

// The clock does not move between Initialize and Show, so the half second of preparation is not
// over. The failure overrides the Finished result given to the service, and it comes through the
// listener at Pump, not from Show itself.
TEST(SimulatedAds, ShowingBeforeReadyFailsAtTheNextPump) {
    FakeClock clock;
    SimulatedAds ads(clock, nullptr, AdResult::Finished);
    Listener listener;
    ads.AddListener(&listener);
    ads.Initialize("1234567", true);
    ads.Show("video");
    ads.Pump();
    EXPECT_EQ(listener.finished,
              std::vector<std::string>{"video/" + std::to_string(static_cast<int>(AdResult::Failed))});
}

}  // namespace
}  // namespace tolvane
