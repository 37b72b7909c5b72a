#pragma once
// The donation web view window: shows the donation page (or a page of the app's assets) in an in-app web
// view over the screen, and reports what the page says in a small status label.

#include <memory>
#include <string>

#include "platform/scene.h"

namespace tolvane {

class PaypalClassWebView : public Controller {
  public:
    // Scene fields.
    std::string Url;            // the address shown; replaced by every DisplayWebPage
    Element* status = nullptr;  // label: last page message or load error
    Element* ThisWindow = nullptr;
    Element* ButtonCancel = nullptr;  // placed at creation, below the web view's top margin
    Element* ButtonCancelText = nullptr;

    void Awake() override;   // places the cancel button
    void Update() override;  // fills the texts on the first frame of each opening

    void SetTextLanguagePage();
    // Shows the address of the account record's WebDonatePlayer in a new web view.
    void DisplayWebPage();
    // Destroys the current web view at once.
    void ClosePaypal();
    // The cancel button: the web view goes, then the window closes.
    void CloseWindowIframe();

  private:
    Task WaitForDisplayLocation();
    // A new host element and a new web view on it, with the handlers that report to the status label.
    WebView* CreateWebView();
    void ShowStatus(const std::string& event, const std::string& text);

    std::unique_ptr<WebView> webView_;
    int hostsCreated_ = 0;
    bool IsWindowActive = false;
};

}  // namespace tolvane
