// The desktop services the window draws: what the app hears back from each, and when.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_platform.h"
#include "platform/scene.h"
#include "shell/qt/platform/QtPositioningLocation.h"
#include "shell/qt/platform/QtRewardedVideo.h"
#include "shell/qt/platform/QtShareSheet.h"
#include "shell/qt/platform/QtToasts.h"
#include "shell/qt/platform/QtWebViews.h"

namespace tolvane {
namespace {

// Drives the web views, rewarded video, share sheet, toasts and positioning of the Qt shell
// without a visible window. The first four write a line to a sink when the app asks something of
// them, and keep what the app is to hear until Pump, which stands for the next frame. The tests
// therefore act, pump and then compare both the callbacks and the lines. Time comes from a fake
// clock that moves when a test advances it; the positioning test is the exception and waits in
// real time.
struct Events {
    std::vector<std::string> lines;
    // The lambda holds the address of this object. A copy of Events would carry a sink that still
    // writes into the first one's lines, so the tests build it in place and hand on the sink
    // alone.
    std::function<void(const std::string&)> sink = [this](const std::string& l) { lines.push_back(l); };
};

TEST(QtWebViewsTest, PageEventsReachTheAppAtTheNextFrameAndNeverAfterDestroy) {
    Events events;
    // The second argument gives the number of screen pixels in a window unit. With 2, the top
    // margin of 100 below becomes 50 and the bottom margin of 6 becomes 3.
    QtWebViews views(events.sink, [] { return 2.0; });
    FakePlatform fake;
    Scene scene(fake.platform);
    std::vector<std::string> heard;
    WebViewHandlers handlers;
    handlers.onLoadStarted = [&](const std::string& u) { heard.push_back("started " + u); };
    handlers.onLoadFinished = [&](const std::string& u) { heard.push_back("finished " + u); };
    handlers.onLoadError = [&](const std::string& e) { heard.push_back("error " + e); };
    handlers.onMessage = [&](const std::string& m) { heard.push_back("message " + m); };
    auto view = views.Create(scene.Root().AddChild("Host"), {}, handlers);
    ASSERT_EQ(views.pages().size(), 1);
    auto* page = qobject_cast<QtWebPage*>(views.pages().first());
    // The page reaches nothing of the app but postMessage.
    const QMetaObject* seen = page->bridge()->metaObject();
    // Counting from methodOffset leaves out what QObject itself brings, such as deleteLater.
    // Signals are in this list too, so adding a signal to the bridge fails the test just as a new
    // slot would.
    for (int i = seen->methodOffset(); i < seen->methodCount(); ++i) {
        EXPECT_EQ(seen->method(i).name(), "postMessage");
    }

    view->SetMargins(10, 100, 10, 6);
    view->SetTextZoom(100);
    view->SetVisibility(true);
    view->Load("https://example.org/paypal/index_donation.php?Title=Donation%20for");
    view->EvaluateScript("tolvane.postMessage('ua=' + navigator.userAgent)");
    EXPECT_DOUBLE_EQ(page->marginTop(), 50) << "screen pixels are turned into window units";
    EXPECT_DOUBLE_EQ(page->marginBottom(), 3);
    EXPECT_TRUE(page->shown());
    // The comparison is on the encoded form, so a %20 that was decoded or encoded twice on the way
    // would show.
    EXPECT_EQ(page->url().toEncoded().toStdString(),
              "https://example.org/paypal/index_donation.php?Title=Donation%20for");
    EXPECT_EQ(page->takeScripts(), QStringList{"tolvane.postMessage('ua=' + navigator.userAgent)"});
    EXPECT_TRUE(page->takeScripts().isEmpty()) << "a script runs once";

    page->loadStarted("u");
    page->loadFinished("u");
    // The call goes by name through the meta object, so postMessage has to stay a slot or an
    // invokable method. It comes from the bridge, yet must keep its place between the page's own
    // events in the list below.
    QMetaObject::invokeMethod(page->bridge(), "postMessage",
                              Q_ARG(QString, "ua=Engine/1"));  // as the page does
    page->loadFailed("net::ERR_NAME_NOT_RESOLVED");
    EXPECT_TRUE(heard.empty()) << "nothing reaches the app between frames";
    views.Pump();
    EXPECT_EQ(heard, (std::vector<std::string>{"started u", "finished u", "message ua=Engine/1",
                                               "error net::ERR_NAME_NOT_RESOLVED"}));

    // This message is already waiting when the view is destroyed. The Pump afterwards must drop
    // it, which is why the count stays at the four from before.
    page->PostMessage("late");
    view->Destroy();
    views.Pump();
    EXPECT_EQ(heard.size(), 4u) << "no handler runs after Destroy";
    EXPECT_TRUE(views.pages().isEmpty());
    view->Load("https://example.org/");  // a destroyed view ignores further calls
    // Margins, zoom and visibility leave no line, and neither does the Load after Destroy.
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{
                  "webview: load https://example.org/paypal/index_donation.php?Title=Donation%20for",
                  "webview: script tolvane.postMessage('ua=' + navigator.userAgent)", "webview: destroy"}));
}

TEST(QtWebViewsTest, DroppingTheViewTakesItsPageOffTheScreen) {
    Events events;
    QtWebViews views(events.sink, [] { return 1.0; });
    FakePlatform fake;
    Scene scene(fake.platform);
    auto view = views.Create(scene.Root().AddChild("Host"), {}, {});
    EXPECT_EQ(views.pages().size(), 1);
    // Letting go of the handle is enough here; Destroy was not called.
    view.reset();
    EXPECT_TRUE(views.pages().isEmpty());
}

// Keeps the results in the order they come. Comparing the whole vector with one expected entry
// also catches a result that is reported twice.
class Listener : public AdsListener {
  public:
    std::vector<AdResult> results;
    void OnAdsFinish(const std::string&, AdResult result) override { results.push_back(result); }
};

TEST(QtRewardedVideoTest, AVideoEndsAsTheSettingSaysOrSkippedByTheUser) {
    struct Case {
        AdResult setting;
        double skipAfter;  // < 0: watched to the end
        AdResult heard;
    } cases[] = {{AdResult::Finished, -1, AdResult::Finished},
                 {AdResult::Failed, -1, AdResult::Failed},
                 {AdResult::Finished, 2, AdResult::Skipped}};
    for (const Case& c : cases) {
        FakeClock clock;
        Events events;
        QtRewardedVideo video(clock, events.sink, c.setting);
        Listener listener;
        video.AddListener(&listener);
        EXPECT_FALSE(video.IsReady("video")) << "not before initialisation";
        video.Initialize("1234567", false);
        EXPECT_FALSE(video.IsReady("video"));
        // Initialize alone does not make a video ready: the clock has to move on by this time
        // first.
        clock.Advance(SimulatedAds::kReadyAfterSeconds);
        ASSERT_TRUE(video.IsReady("video"));
        video.Show("video");
        EXPECT_TRUE(video.playing());
        EXPECT_EQ(video.secondsLeft(), 3);
        double played = 0;
        // The bound of 10 seconds ends the loop if the video does not stop by itself; the check
        // after the loop then fails instead of the test hanging.
        while (video.playing() && played < 10) {
            clock.Advance(0.1);
            played += 0.1;
            // The skip comes before the Pump of the same step, so the user's choice is in place
            // when the step is processed. In the third row it comes about 2 seconds in, before the
            // 3 second video has run out, and turns a setting of Finished into Skipped.
            if (c.skipAfter >= 0 && played >= c.skipAfter) video.skip();
            video.Pump();
        }
        EXPECT_FALSE(video.playing());
        EXPECT_EQ(listener.results, std::vector<AdResult>{c.heard});
        if (c.skipAfter < 0) {
            // The end is noticed at a step of 0.1, so the measured time can be one step too long;
            // 0.15 leaves room for that and for the rounding of the sum.
            EXPECT_NEAR(played, SimulatedAds::kVideoSeconds, 0.15)
                << "the countdown lasts its seconds of scene time";
        }
        EXPECT_EQ(events.lines, (std::vector<std::string>{"ad: init 1234567 false", "ad: show video"}));
    }
}

TEST(QtRewardedVideoTest, ShowingAVideoThatIsNotReadyFailsAndARemovedListenerHearsNothing) {
    FakeClock clock;
    Events events;
    QtRewardedVideo video(clock, events.sink, AdResult::Finished);
    Listener kept, removed;
    video.AddListener(&kept);
    video.AddListener(&removed);
    video.RemoveListener(&removed);
    // Nothing was initialised, so the video is not ready. The answer is Failed although the
    // setting says Finished, because the setting decides the end of a video that does play.
    video.Show("video");
    video.Pump();
    EXPECT_FALSE(video.playing());
    EXPECT_EQ(kept.results, std::vector<AdResult>{AdResult::Failed});
    EXPECT_TRUE(removed.results.empty());
}

TEST(QtShareSheetTest, CopyingSharesThroughTheClipboardAndClosingDoesNot) {
    Events events;
    QtShareSheet sheet(events.sink);
    std::vector<std::pair<ShareResult, std::string>> results;
    auto content = [&](std::string link) {
        ShareContent c{"Tolvane", "Come and count with us:", std::move(link), {}, {}};
        c.onResult = [&](ShareResult r, const std::string& app) { results.push_back({r, app}); };
        return c;
    };
    sheet.Share(content("https://example.org/app"));
    EXPECT_TRUE(sheet.open());
    EXPECT_EQ(sheet.link(), "https://example.org/app");
    sheet.copyToClipboard();
    EXPECT_FALSE(sheet.open());
    // The title stands on its own line, then the text and the link with a blank between them.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Tolvane\nCome and count with us: https://example.org/app");
    EXPECT_TRUE(results.empty()) << "the result comes at the next frame";
    sheet.Pump();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, ShareResult::Shared);

    sheet.Share(content(""));        // before the handshake the link is empty: the sheet opens all the same
    sheet.Share(content("second"));  // a new share replaces the open sheet, which was not shared
    sheet.dismiss();
    sheet.Pump();
    // One Pump delivers two results in order: the sheet with the empty link was replaced, and the
    // one with "second" was dismissed. Together with the copied one that makes three.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[1].first, ShareResult::NotShared);
    EXPECT_EQ(results[2].first, ShareResult::NotShared);
    // A line is written when a share is asked for, not when the sheet closes, so copying and
    // dismissing add none. The empty link still keeps its separator.
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"share: Tolvane | Come and count with us: | https://example.org/app",
                                        "share: Tolvane | Come and count with us: | ",
                                        "share: Tolvane | Come and count with us: | second"}));
}

TEST(QtToastsTest, ANewerToastReplacesTheOneOnScreenForItsWholeTimeAndUiWorkRunsAtTheNextFrame) {
    FakeClock clock;
    Events events;
    QtToasts toasts(clock, events.sink, 2.5);
    int ran = 0;
    toasts.RunOnUiThread([&] {
        // Both toasts are made inside the same callback, so the second replaces the first before a
        // test could read it; the first is still in the lines.
        ++ran;
        toasts.MakeToastAndShow("Saving data file...", 20);
        toasts.MakeToastAndShow("Data file saved.", 20);
    });
    EXPECT_EQ(ran, 0);
    toasts.Pump();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(toasts.text(), "Data file saved.");
    clock.Advance(2.0);
    // With 2.5 seconds per toast, this one comes at 2.0 and ends at 4.5. It must still be there at
    // 4.0, when the time of the toast before it has long run out at 2.5, and be gone at 4.6.
    toasts.MakeToastAndShow("Link copied.", 20);
    clock.Advance(2.0);
    toasts.Pump();
    EXPECT_EQ(toasts.text(), "Link copied.") << "its time runs from when it came";
    clock.Advance(0.6);
    toasts.Pump();
    EXPECT_EQ(toasts.text(), "");
    EXPECT_EQ(events.lines, (std::vector<std::string>{"toast: Saving data file...", "toast: Data file saved.",
                                                      "toast: Link copied."}));
}

TEST(QtPositioningLocationTest, AnNmeaLogGivesItsFixes) {
    QTemporaryDir dir;
    const QString log = dir.filePath("walk.nmea");
    {
        // 48.8566 N 2.3522 E, valid fixes one second apart; each sentence with its checksum.
        std::ofstream out(log.toStdString());
        // NMEA writes degrees and minutes in one number: 4851.3960 is 48 degrees and 51.396
        // minutes, and 51.396 / 60 = 0.8566. In the same way 00221.1320 is 2 + 21.132 / 60 =
        // 2.3522. The stream lives in this block so that the log is flushed and closed before it
        // is read.
        for (const char* body : {"GPRMC,120000.00,A,4851.3960,N,00221.1320,E,0.0,0.0,140921,,,A",
                                 "GPGGA,120000.00,4851.3960,N,00221.1320,E,1,08,1.0,35.0,M,47.0,M,,",
                                 "GPRMC,120001.00,A,4851.3960,N,00221.1320,E,0.0,0.0,140921,,,A",
                                 "GPGGA,120001.00,4851.3960,N,00221.1320,E,1,08,1.0,35.0,M,47.0,M,,"}) {
            unsigned sum = 0;
            // The checksum is the XOR of the characters between the $ and the *, neither of them
            // included. An XOR of bytes stays within a byte, so two hex digits hold it.
            for (const char* c = body; *c; ++c) sum ^= static_cast<unsigned char>(*c);
            // The tail takes six bytes: the star, two digits, CR, LF and the closing zero.
            char tail[8];
            std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
            out << "$" << body << tail;
        }
    }
    QString error;
    auto location = QtPositioningLocation::NmeaLog(log, error);
    ASSERT_NE(location, nullptr) << error.toStdString();
    EXPECT_TRUE(location->IsEnabledByUser());
    EXPECT_EQ(location->Status(), LocationStatus::Stopped);
    location->Start();
    // The fix comes through Qt's event loop, which qWait keeps running. The wait is at most about
    // 100 x 20 ms = 2 seconds and ends as soon as the status changes.
    for (int i = 0; i < 100 && location->Status() == LocationStatus::Initializing; ++i) QTest::qWait(20);
    ASSERT_EQ(location->Status(), LocationStatus::Running);
    EXPECT_NEAR(location->LastFix().latitude, 48.8566f, 1e-3);
    EXPECT_NEAR(location->LastFix().longitude, 2.3522f, 1e-3);
    location->Stop();
    EXPECT_EQ(location->Status(), LocationStatus::Stopped);
    EXPECT_NEAR(location->LastFix().latitude, 48.8566f, 1e-3) << "the last fix stays";

    // A log that is not there gives no object, and the error names the file.
    EXPECT_EQ(QtPositioningLocation::NmeaLog(dir.filePath("missing.nmea"), error), nullptr);
    EXPECT_TRUE(error.contains("missing.nmea"));
}

}  // namespace
}  // namespace tolvane
