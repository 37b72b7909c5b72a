// The donation web view window: the network branch, the asset branch (from a folder and from an address
// inside the app's package), the status label and closing.

#include <algorithm>
#include <string>
#include <vector>

#include "app/support/PaypalClassWebView.h"
#include "platform/text.h"
#include "tests/support/support_fixture.h"

namespace tolvane::support_test {
namespace {

class WebViewWindow : public SupportTest {
  protected:
    void Open(const std::string& url) {
        AccountClass::Compte.WebDonatePlayer = url;
        E("DonateWeb").SetActive(true);
        View().DisplayWebPage();
    }
    PaypalClassWebView& View() {
        return *dynamic_cast<PaypalClassWebView*>(E("DonateWeb").Controllers().at(0));
    }
    std::vector<std::string>& Log() { return fake.webviews.log; }
    bool Loaded(const std::string& prefix) {
        return std::any_of(Log().begin(), Log().end(),
                           [&](auto& l) { return l.rfind("load " + prefix, 0) == 0; });
    }
    std::string Data(const std::string& name) { return fake.files.PersistentDataPath() + "/" + name; }
    std::string Read(const std::string& path) {
        std::string content;
        return fake.files.ReadAll(path, content) == FileRead::Read ? content : "<missing>";
    }
};

TEST_F(WebViewWindow, NetworkAddressLoadsWithBlanksEscapedAndReportsTheUserAgent) {
    Open("http://h.example/tolvane/paypal/index_donation.php?Title=Don pour é&desc=a&b c");

    // The log is complete without running a frame. Blanks become %20, while the accented letter
    // and the & stay as they are.
    EXPECT_EQ(
        Log(),
        (std::vector<std::string>{
            "create", "margins 5 100 5 5", "zoom 100", "visible 1",
            "load http://h.example/tolvane/paypal/index_donation.php?Title=Don%20pour%20é&desc=a&b%20c"}));
    // The window keeps the address as it was given; the escaping is applied to what is loaded.
    EXPECT_EQ(View().Url, AccountClass::Compte.WebDonatePlayer);
    EXPECT_FALSE(fake.webviews.lastOptions.transparent);
    EXPECT_TRUE(fake.webviews.lastOptions.zoom);
    EXPECT_EQ(fake.webviews.lastOptions.userAgent, "");
    EXPECT_EQ(fake.webviews.lastOptions.forceDark, 0);

    // Load finished: the page is asked for its user agent, and its answer reaches the status label.
    Frames(2);
    // Opening left five entries, numbered 0 to 4, so the script is entry 5.
    ASSERT_GE(Log().size(), 6u);
    EXPECT_EQ(Log()[5].rfind("script ", 0), 0u);
    EXPECT_NE(Log()[5].find("ua="), std::string::npos);
    Element& status = E("DonateWeb/status");
    EXPECT_EQ(status.Text(), "ua=FakeWebView/1.0");
    // Each new status text plays the label's animation once: 1 after the user agent, 2 after the
    // error below.
    EXPECT_EQ(status.AnimationPlays(), 1);
    EXPECT_TRUE(fake.device.Logged("[ua=FakeWebView/1.0]"));

    // A load error shows in the label too; no popup.
    fake.webviews.LastHandlers()->onLoadError("net::ERR_NAME_NOT_RESOLVED");
    EXPECT_EQ(status.Text(), "net::ERR_NAME_NOT_RESOLVED");
    EXPECT_EQ(status.AnimationPlays(), 2);
    EXPECT_EQ(Popup(), "");
}

TEST_F(WebViewWindow, AssetPageIsCopiedWithItsPictureAndScriptThenTheCopyShown) {
    const std::string assets = fake.files.AssetsPath();
    // The length is given so that the raw bytes are compared as a picture would be, in full and
    // unchanged by the copy.
    fake.files.WriteAll(assets + "/my page.jpg", std::string("\xFF\xD8jpg", 5));
    fake.files.WriteAll(assets + "/my page.js", "js();");
    fake.files.WriteAll(assets + "/my page.html", "<html></html>");
    Open("my page.html");

    EXPECT_EQ(Read(Data("my page.jpg")), std::string("\xFF\xD8jpg", 5));
    EXPECT_EQ(Read(Data("my page.js")), "js();");
    EXPECT_EQ(Read(Data("my page.html")), "<html></html>");
    // The copy keeps the blank in its file name on disk, and the blank is escaped in the address
    // alone. Assets in a folder are copied within Open, with no frame to wait for.
    EXPECT_EQ(Log().back(), "load " + ReplaceAll("file://" + Data("my page.html"), " ", "%20"));
    EXPECT_NE(Log().back().find("my%20page.html"), std::string::npos);
}

TEST_F(WebViewWindow, AddressInCapitalsIsAnAssetNameNotANetworkAddress) {
    Open("HTTP://h.example/page.html");
    Frames(6);
    // Taken as an asset name: its path holds "://", so it is fetched from the asset folder's address.
    const std::string assets = fake.files.AssetsPath();
    // The picture and script names come from replacing .html in the page's name, and each of the
    // three files is asked for once.
    EXPECT_EQ(fake.http.Count(assets + "/HTTP://h.example/page.jpg"), 1);
    EXPECT_EQ(fake.http.Count(assets + "/HTTP://h.example/page.js"), 1);
    EXPECT_EQ(fake.http.Count(assets + "/HTTP://h.example/page.html"), 1);
    EXPECT_FALSE(Loaded("HTTP"));
    // No folder "HTTP:" in the data folder to copy into: nothing is shown, the label says why.
    EXPECT_FALSE(Loaded("file://"));
    EXPECT_NE(E("DonateWeb/status").Text().find("HTTP://h.example/page.html"), std::string::npos);
}

TEST_F(WebViewWindow, MissingAssetPageIsReportedAndNothingLoaded) {
    Open("absent.html");
    EXPECT_FALSE(Loaded("file://"));
    EXPECT_EQ(E("DonateWeb/status").Text(), "Page not found: absent.html");
}

// Assets packed inside the app, reachable only as an address.
class PackedAssets : public LocalFiles {
  public:
    using LocalFiles::LocalFiles;
    std::string AssetsPath() override { return "jar:file:///app.apk!/assets"; }
};

// Runs the same window on a platform whose asset path is an address, so assets are fetched through
// fake.http instead of being read from a folder. The members below are made after the base class
// has built its first scene, so SetUp rebuilds the scene on them. They also go before the base
// class does, which is why the destructor tears the scene down itself.
class PackedAssetPage : public WebViewWindow {
  protected:
    void SetUp() override { Rebuild(platform); }
    ~PackedAssetPage() override { DestroyScene(); }  // before the platform below goes
    // Declared before the platform, which is built from it. It shares the fake's storage root, so
    // Data and Read, which go through fake.files, find what the window wrote.
    PackedAssets files{fake.storageRoot, "org.tolvane.app", ""};
    Platform platform{fake.clock,   fake.http,   fake.location, files,      fake.text, fake.permissions,
                      fake.android, fake.device, fake.webviews, fake.share, fake.ads};
};

TEST_F(PackedAssetPage, FetchedFilesAreWrittenWhateverTheFetchGave) {
    const std::string base = "jar:file:///app.apk!/assets/";
    fake.http.Route(base + "donate.jpg", FakeReply::Unreachable());
    fake.http.Route(base + "donate.js", FakeReply::Status(404, "not here"));
    fake.http.Route(base + "donate.html", FakeReply::Ok("<html>don</html>"));
    Open("donate.html");
    Frames(6);

    // An unreachable address leaves an empty file and a 404 leaves its body; neither stops the
    // page from being shown.
    EXPECT_EQ(Read(Data("donate.jpg")), "");
    EXPECT_EQ(Read(Data("donate.js")), "not here");
    EXPECT_EQ(Read(Data("donate.html")), "<html>don</html>");
    EXPECT_TRUE(Loaded("file://" + Data("donate.html")));
}

// Without .html in the name there is nothing to replace, so picture, script and page all get the
// same name: three fetches of one address, and one file in the end.
TEST_F(PackedAssetPage, NameWithoutHtmlCopiesTheSameFileThreeTimes) {
    const std::string url = "jar:file:///app.apk!/assets/page.htm";
    fake.http.Route(url, FakeReply::Ok("<p>"));
    Open("page.htm");
    Frames(6);
    EXPECT_EQ(fake.http.Count(url), 3);
    EXPECT_EQ(Read(Data("page.htm")), "<p>");
    EXPECT_TRUE(Loaded("file://" + Data("page.htm")));
}

TEST_F(PackedAssetPage, ClosedWhileFetchingShowsNothing) {
    // This reply is held back until Release, so the click on Cancel comes while the fetch is still
    // under way.
    fake.http.Route("jar:file:///app.apk!/assets/slow.jpg", FakeReply{200, "x", false, true});
    Open("slow.html");
    ASSERT_TRUE(E("DonateWeb/ButtonCancel").Click());
    fake.http.Release();
    // Gives the released fetch time to carry on, so that a page loaded after closing would be
    // noticed.
    Frames(6);
    EXPECT_FALSE(Loaded("file://"));
}

TEST_F(WebViewWindow, CancelButtonIsPlacedFromTheScreenAndClosesTheWindow) {
    fake.device.width = 1080;
    // An odd height shows the halving in whole numbers: 2341 / 2 gives 1170, so the button sits at
    // 1120 and not 1120.5. Across, 1080 / 2 gives 540 and the button sits at -395.
    fake.device.height = 2341;
    Open("http://h.example/page");
    Frames(1);
    Element& cancel = E("DonateWeb/ButtonCancel");
    EXPECT_FLOAT_EQ(cancel.AnchoredX(), 145 - 540);
    EXPECT_FLOAT_EQ(cancel.AnchoredY(), 1170 - 50);
    EXPECT_EQ(E("DonateWeb/ButtonCancelText").Text(), "Close");

    ASSERT_TRUE(cancel.Click());
    EXPECT_EQ(Log().back(), "destroy");  // at once, within the click
    EXPECT_FALSE(E("DonateWeb").ActiveSelf());

    // The next display makes a new web view and the window fills its texts again.
    LanguageClass::LaLangue["CP_Btn_OK"] = "Fermer";
    Open("http://h.example/again");
    Frames(1);
    // One view for each opening; the closed one is not used again.
    EXPECT_EQ(fake.webviews.created, 2);
    EXPECT_EQ(E("DonateWeb/ButtonCancelText").Text(), "Fermer");
}

TEST_F(WebViewWindow, DisplayingAgainWithoutClosingRemovesTheEarlierView) {
    Open("http://h.example/one");
    View().DisplayWebPage();
    // Two views made and one destroyed: the earlier is gone and the later one remains.
    EXPECT_EQ(fake.webviews.created, 2);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "destroy"), 1);
}

}  // namespace
}  // namespace tolvane::support_test
