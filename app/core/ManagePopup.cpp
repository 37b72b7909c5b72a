#include "app/core/ManagePopup.h"

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/WebClass.h"
#include "app/main/ManageApp.h"
#include "platform/text.h"

namespace tolvane {

std::string PopupMessage(const std::string& text, const char* kind) { return text + "|" + kind; }

void RaisePopup(Element* goPopup, const std::string& text, const char* kind) {
    AccountClass::Compte.MessagePopupText = PopupMessage(text, kind);
    goPopup->SetActive(true);
}

void ManagePopup::Awake() { CallManageApp = FindController<ManageApp>(WindowApp); }

void ManagePopup::Update() {
    if (!ThisWindow->ActiveInScene() || ThisWindowActive) return;
    LocateAgain = false;
    // Set before DisplayMessage, because an empty message makes that call CloseWindow, which
    // resets the flag. Set afterwards, it would stay true on a closed panel and block the next
    // message.
    ThisWindowActive = true;
    DisplayMessage();
}

void ManagePopup::DisplayMessage() {
    const std::string& message = AccountClass::Compte.MessagePopupText;
    if (message.empty()) {
        CloseWindow();
        return;
    }
    // "Hello|1" gives the text "Hello" and the kind "1". The text itself must hold no "|": "a|b|1"
    // would be read as kind "b".
    const auto fields = Split(message, '|');
    MessagePopup->SetText(fields[0]);
    OkText->SetText(LanguageClass::Text("CP_Btn_OK"));

    // Compared as text: "01" or "1 " is no kind and shows no button.
    const std::string kind = fields.size() > 1 ? fields[1] : std::string();
    // The branches only switch elements on and rely on the previous close having hidden them. Kind
    // "0" matches none, so no button appears.
    if (kind == PopupKind::Ok) {
        ButtonOk->SetActive(true);
        OkText->SetText(LanguageClass::Text("CP_Btn_OK"));
    } else if (kind == PopupKind::Update || kind == PopupKind::Notice) {
        UrlToGo = kind == PopupKind::Notice ? AccountClass::Compte.MessageNotificationUrl
                                            : WebClass::WebSite.AppUpdate;
        ButtonOk->SetActive(true);
        OkText->SetText(LanguageClass::Text("CP_Btn_Cancel"));
        ButtonUpdate->SetActive(true);
        ButtonUpdateText->SetText(LanguageClass::Text("CP_Btn_Update"));
    } else if (kind == PopupKind::SetUpAgain) {
        ButtonOk->SetActive(true);
        OkText->SetText(LanguageClass::Text("CP_Btn_OK"));
        LocateAgain = true;
    } else if (kind == PopupKind::Thanks) {
        ButtonOk->SetActive(true);
        OkText->SetText(LanguageClass::Text("CP_Btn_OK"));
        ImageCoeur->SetActive(true);
    }
}

// Everything is reset before RetryUserSetUp is called, so a popup raised during that call would
// not be wiped by this clean-up.
void ManagePopup::CloseWindow() {
    ButtonUpdate->SetActive(false);
    ButtonOk->SetActive(false);
    ThisWindow->SetActive(false);
    ThisWindowActive = false;
    ImageCoeur->SetActive(false);
    AccountClass::Compte.MessagePopupText.clear();
    if (!LocateAgain) return;
    // Cleared before the call, so one SetUpAgain message sets the user up once, however often the window is
    // closed before the next message is shown.
    LocateAgain = false;
    if (CallManageApp)
        CallManageApp->RetryUserSetUp();
    else
        platform().device.Log("ManagePopup: no ManageApp under WindowApp; the user set-up cannot run again");
}

void ManagePopup::UpdateApp() {
    ImageCoeur->SetActive(false);
    ButtonUpdate->SetActive(false);
    ButtonOk->SetActive(false);
    AccountClass::Compte.MessagePopupText.clear();
    ThisWindow->SetActive(false);
    ThisWindowActive = false;
    // The handshake may have delivered no download address: there is nothing to open then.
    if (UrlToGo.empty()) {
        platform().device.Log("ManagePopup: no address to open");
        return;
    }
    platform().device.OpenUrl(UrlToGo);
}

}  // namespace tolvane
