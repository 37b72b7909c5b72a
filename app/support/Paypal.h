#pragma once
// The donation form: an amount, tested against the minimum, turns into the address of the donation page,
// which the web view window then shows.

#include "platform/scene.h"

namespace tolvane {

class PaypalClassWebView;

class Paypal : public Controller {
  public:
    // Scene fields.
    Element* ThisWindow = nullptr;
    Element* DonateWindow = nullptr;  // the web view window's panel, with its controller inside
    Element* PopupWindow = nullptr;
    Element* DonateSpeach = nullptr;
    Element* DonateAmount = nullptr;  // input field
    Element* DonateAmountText = nullptr;
    Element* DonateAmountButtonText = nullptr;
    Element* DonateCloseButtonText = nullptr;
    Element* DonateVideoButtonText = nullptr;

    void Awake() override;   // finds the web view controller inside DonateWindow
    void Update() override;  // fills the texts on the first frame of each opening

    void SetTextLanguagePagePaypal();
    // The validate button: the amount is tested, then the page is composed and shown, or refused.
    void ConnectPaypal();
    void CloseWindow();

  private:
    void RefuseAmount();

    bool IsPaypalWindowActive = false;
    PaypalClassWebView* ManagePaypalView = nullptr;
};

}  // namespace tolvane
