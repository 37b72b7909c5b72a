// The donation form.

#include "app/support/Paypal.h"

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/ManagePopup.h"
#include "app/core/WebClass.h"
#include "app/support/DonationAddress.h"
#include "app/support/PaypalClassWebView.h"

namespace tolvane {

void Paypal::Awake() { ManagePaypalView = FindController<PaypalClassWebView>(DonateWindow); }

// Sets the texts once per opening, not each frame: the flag stays true while the form is open, and
// CloseWindow clears it so that the next opening reads the texts again.
void Paypal::Update() {
    if (ThisWindow->ActiveInScene() && !IsPaypalWindowActive) {
        SetTextLanguagePagePaypal();
        IsPaypalWindowActive = true;
    }
}

void Paypal::SetTextLanguagePagePaypal() {
    auto set = [](Element* label, const char* key) { label->SetText(LanguageClass::Text(key)); };
    set(DonateSpeach, "CP_btn_Donate_text");
    set(DonateAmountText, "CP_Donation_Amount");
    set(DonateAmountButtonText, "CP_Donation_Valide");
    set(DonateCloseButtonText, "CP_Btn_OK");
    set(DonateVideoButtonText, "CP_LookVideo");
}

void Paypal::ConnectPaypal() {
    std::optional<std::string> amount = AcceptedDonation(DonateAmount->InputText());
    if (!amount) {
        RefuseAmount();
        return;
    }
    // The identity and the texts are read afresh at each donation.
    DonationQuery query;
    query.source = WebClass::WebSite.AddressPaypalSource;
    query.script = WebClass::WebSite.PaypalDonate;
    query.user = AccountClass::Compte.MacIdUser;
    query.amount = *amount;
    query.title = LanguageClass::Text("CP_Paypal_Donate_Web_Title");
    query.description = LanguageClass::Text("CP_Paypal_Donate_Web_text");
    query.amountLabel = LanguageClass::Text("CP_Paypal_Donate_Web_Amount");
    AccountClass::Compte.WebDonatePlayer = DonationAddress(query);

    DonateWindow->SetActive(true);
    CloseWindow();
    if (ManagePaypalView)
        ManagePaypalView->DisplayWebPage();
    else
        platform().device.Log("Donation: no web view window to show the page in");
}

// Leaves the window and its flag alone, so the user can type another amount at once.
void Paypal::RefuseAmount() {
    DonateAmount->SetInputText("");
    RaisePopup(PopupWindow, LanguageClass::Text("CP_ErrorDonation"), PopupKind::Ok);
}

// Also run after an accepted donation, so the form reopens with an empty amount either way.
void Paypal::CloseWindow() {
    DonateAmount->SetInputText("");
    IsPaypalWindowActive = false;
    ThisWindow->SetActive(false);
}

}  // namespace tolvane
