// The donation web view window.

#include "app/support/PaypalClassWebView.h"

#include <vector>

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/support/PageAddress.h"

namespace tolvane {
namespace {

// Asks the page for its user agent through the page-to-app bridge, so every finished load ends with a
// "ua=" message in the status label.
constexpr const char* kUserAgentScript = "tolvane.postMessage(\"ua=\" + navigator.userAgent);";

}  // namespace

void PaypalClassWebView::Awake() {
    // Anchored at the panel's centre: this puts the button 145 px from the left edge and 50 px below the
    // top, inside the web view's top margin.
    int w = platform().device.ScreenWidth();
    int h = platform().device.ScreenHeight();
    ButtonCancel->SetAnchoredPosition(static_cast<float>(145 - w / 2), static_cast<float>(h / 2 - 50));
}

void PaypalClassWebView::Update() {
    if (ThisWindow->ActiveInScene() && !IsWindowActive) {
        SetTextLanguagePage();
        IsWindowActive = true;
    }
}

void PaypalClassWebView::SetTextLanguagePage() {
    ButtonCancelText->SetText(LanguageClass::Text("CP_Btn_OK"));
}

void PaypalClassWebView::DisplayWebPage() {
    Url = AccountClass::Compte.WebDonatePlayer;
    WaitForDisplayLocation();
}

void PaypalClassWebView::ClosePaypal() {
    if (!webView_) return;
    webView_->Destroy();
    webView_.reset();
}

void PaypalClassWebView::CloseWindowIframe() {
    ClosePaypal();
    IsWindowActive = false;
    ThisWindow->SetActive(false);
}

void PaypalClassWebView::ShowStatus(const std::string& event, const std::string& text) {
    platform().device.Log(event + " [" + text + "]");
    status->SetText(text);
    status->PlayAnimation();
}

WebView* PaypalClassWebView::CreateWebView() {
    // A view of an earlier display that was never closed would stay over the screen with no cancel
    // button of its own: it goes before the new one comes.
    ClosePaypal();
    Element* parent = ThisWindow ? ThisWindow : &GetScene().Root();
    Element& host = parent->AddChild("WebViewHost" + std::to_string(++hostsCreated_));

    // The handlers exist before the view; the finished-load handler reaches its view through this slot.
    auto self = std::make_shared<WebView*>(nullptr);
    Device& device = platform().device;
    WebViewHandlers handlers;
    handlers.onMessage = [this](const std::string& message) { ShowStatus("OnMessage", message); };
    handlers.onLoadError = [this](const std::string& error) { ShowStatus("OnLoadError", error); };
    handlers.onLoadFinished = [self, &device](const std::string& url) {
        device.Log("OnLoadFinished: " + url);
        if (*self) (*self)->EvaluateScript(kUserAgentScript);
    };
    handlers.onLoadStarted = [&device](const std::string& url) { device.Log("OnLoadStarted: " + url); };
    handlers.onAddressHook = [&device](const std::string& url) { device.Log("OnAddressHook: " + url); };

    WebViewOptions options;
    options.transparent = false;
    options.zoom = true;
    options.userAgent = "";
    options.forceDark = 0;
    webView_ = platform().webviews.Create(host, options, std::move(handlers));
    *self = webView_.get();
    return webView_.get();
}

Task PaypalClassWebView::WaitForDisplayLocation() {
    WebView* view = CreateWebView();
    if (!view) {
        platform().device.Log("The web view could not be created");
        co_return;
    }
    view->SetMargins(5, 100, 5, 5);
    view->SetTextZoom(100);
    view->SetVisibility(true);

    if (IsNetworkAddress(Url)) {
        view->Load(BlanksEscaped(Url));
        co_return;
    }

    // An asset page: its picture, its script and the page itself are copied out of the read-only assets
    // so that the page finds them beside it. A later display may replace Url while this task waits.
    Files& files = platform().files;
    const std::vector<std::string> names = AssetPageFiles(Url);
    const int display = hostsCreated_;
    std::string destination;
    bool pageCopied = false;
    for (const std::string& name : names) {
        std::string source = JoinPath(files.AssetsPath(), name);
        destination = JoinPath(files.PersistentDataPath(), name);
        std::string bytes;
        bool read = true;
        if (source.find("://") != std::string::npos) {
            // Assets packed inside the app are reachable only as an address. Whatever body arrived is
            // written: a failed fetch is not told apart.
            Request www = platform().http.Get(source);
            co_await www;
            bytes = www.Text();
        } else {
            read = files.ReadAll(source, bytes) == FileRead::Read;
        }
        if (!read) {
            platform().device.Log("Asset not found: " + source);
            continue;
        }
        bool written = files.WriteAll(destination, bytes);
        if (!written) platform().device.Log("Asset not copied: " + destination);
        if (&name == &names.back()) pageCopied = written;
    }

    // Closed, or replaced by a later display, while the files were fetched.
    if (!webView_ || display != hostsCreated_) co_return;
    if (!pageCopied) {
        ShowStatus("OnLoadError", "Page not found: " + names.back());
        co_return;
    }
    view->Load(BlanksEscaped("file://" + destination));
}

}  // namespace tolvane
