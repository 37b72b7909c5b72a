// The Donate and DonateWeb panels and the share button of the main window.

#include "app/scene/BuildScene.h"
#include "app/support/ManageShare.h"
#include "app/support/Paypal.h"
#include "app/support/PaypalClassWebView.h"
#include "app/support/RewardedAdsScript.h"

namespace tolvane {
namespace {

// A button with its label inside it.
Element& LabelledButton(Element& parent, const char* button, const char* label) {
    Element& b = Add(parent, button, kButton);
    Add(b, label, kLabel);
    return b;
}

void BuildDonateWeb(Scene& scene, Element& panel) {
    auto& view = scene.Attach<PaypalClassWebView>(panel);
    view.ThisWindow = &panel;
    view.status = &Add(panel, "status", kLabel);
    view.ButtonCancel = &LabelledButton(panel, "ButtonCancel", "ButtonCancelText");
    view.ButtonCancelText = scene.Find("DonateWeb/ButtonCancelText");
    view.ButtonCancel->AddClickHandler([&view] { view.CloseWindowIframe(); });
}

// The form and, on the same panel, the video: both are created when the form first opens, which is after
// the handshake has delivered the ad settings.
void BuildDonate(Scene& scene, Element& panel, const Settings& settings) {
    auto& form = scene.Attach<Paypal>(panel);
    form.ThisWindow = &panel;
    form.DonateWindow = scene.Find("DonateWeb");
    form.PopupWindow = scene.Find("Popup");
    form.DonateSpeach = &Add(panel, "DonateSpeach", kLabel);
    form.DonateAmountText = &Add(panel, "DonateAmountText", kLabel);
    form.DonateAmount = &Add(panel, "DonateAmount", kInput);
    LabelledButton(panel, "ConnectPaypal", "DonateAmountButtonText").AddClickHandler([&form] {
        form.ConnectPaypal();
    });
    form.DonateAmountButtonText = scene.Find("Donate/DonateAmountButtonText");
    LabelledButton(panel, "CloseWindow", "DonateCloseButtonText").AddClickHandler([&form] {
        form.CloseWindow();
    });
    form.DonateCloseButtonText = scene.Find("Donate/DonateCloseButtonText");
    Element& play = LabelledButton(panel, "ButtonPlay", "DonateVideoButtonText");
    form.DonateVideoButtonText = scene.Find("Donate/DonateVideoButtonText");

    auto& video = scene.Attach<RewardedAdsScript>(panel, settings.gameId);
    video.PopupWindow = scene.Find("Popup");
    video.WindowApp = scene.Find("Main");
    video.ButtonPlay = &play;  // bound by the controller itself once the ad settings are in
}

void BuildShareButton(Scene& scene, Element& main) {
    Element& button = Add(main, "ClickShare", kButton);
    auto& share = scene.Attach<ManageShare>(button);
    button.AddClickHandler([&share] { share.ClickShare(); });
}

}  // namespace

void BuildSupportPanels(Scene& scene, const Settings& settings) {
    // DonateWeb first: the form finds the web view controller inside it.
    if (Element* web = scene.Find("DonateWeb")) BuildDonateWeb(scene, *web);
    if (Element* donate = scene.Find("Donate")) BuildDonate(scene, *donate, settings);
    if (Element* main = scene.Find("Main")) BuildShareButton(scene, *main);
}

}  // namespace tolvane
