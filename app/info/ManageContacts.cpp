#include "app/info/ManageContacts.h"

#include "app/core/LanguageClass.h"
#include "app/core/ManagePopup.h"
#include "app/core/Toast.h"
#include "app/core/WebClass.h"
#include "platform/text.h"
#include "protocol/names.h"
#include "protocol/words.h"

namespace tolvane {

void ManageContacts::Awake() { InputMessageLimit->SetCharacterLimit(tpnmesmaxssize); }

void ManageContacts::Update() {
    // IsWindowActive limits this to one run per opening; CloseWindow clears it, so the next
    // opening reads the captions afresh.
    if (ThisWindow->ActiveInScene() && !IsWindowActive) {
        SetTextLanguage();
        IsWindowActive = true;
    }
    UpdateSizeCounter();
}

void ManageContacts::SetTextLanguage() {
    InputEmailText->SetText(LanguageClass::Text("CP_Contact_Email"));
    InputSubjectText->SetText(LanguageClass::Text("CP_Contact_Subject"));
    InputMessageText->SetText(LanguageClass::Text("CP_Contact_Message"));
    TotalMessageSize->SetText("0/" + std::to_string(tpnmesmaxssize));
    ButonQuitText->SetText(LanguageClass::Text("CP_Btn_OK"));
    ButonSendText->SetText(LanguageClass::Text("CP_Contact_Send"));
}

// Rebuilt every frame; the length is in 16-bit units, as the field's limit counts it.
void ManageContacts::UpdateSizeCounter() {
    const std::string message = InputMessage->Text();
    // An empty message leaves tpnmesssize at its last value, so the 0 is chosen separately below:
    // once "hello" is erased, the member still holds 5 while the counter reads "0/250".
    if (!message.empty()) tpnmesssize = Utf16Length(message);
    const std::int32_t shown = message.empty() ? 0 : tpnmesssize;
    TotalMessageSize->SetText(std::to_string(shown) + "/" + std::to_string(tpnmesmaxssize));
}

bool ManageContacts::VerifyEmail(Text& text, const std::optional<std::string>& LeEmail) {
    if (!LeEmail) return false;
    // The pattern bounds no length, while no mail system takes more than 64 bytes before the "@" or 254 in
    // all: such an address would be refused by the server each time the user tries again.
    const auto at = LeEmail->find('@');
    if (LeEmail->size() > kMaxEmailBytes || (at != std::string::npos && at > kMaxLocalPartBytes))
        return false;
    return text.MatchesWhole(MatchEmailPattern, *LeEmail);
}

void ManageContacts::SendMessage() {
    LeEmail = InputEmail->Text();
    LeSubject = InputSubject->Text();
    LeMessage = InputMessage->Text();
    const char* error = nullptr;
    // The first failing check decides the error, so an entirely empty form reports the address
    // alone.
    if (LeEmail.empty() || !VerifyEmail(platform().text, LeEmail))
        error = "CP_Contact_Email_Error";
    else if (LeSubject.empty())
        error = "CP_Contact_Subject_Error";
    else if (LeMessage.empty())
        error = "CP_Contact_Message_Error";
    if (error) {
        RaisePopup(GoPopup, LanguageClass::Text(error), PopupKind::Ok);
        return;
    }
    WaitForSendingMessageContact();
}

Task ManageContacts::WaitForSendingMessageContact() {
    auto www = platform().http.PostForm(WebClass::WebSite.Address + WebClass::WebSite.ContactEmail,
                                        {{protocol::field::kFrom, LeEmail},
                                         {protocol::field::kSubject, LeSubject},
                                         {protocol::field::kMessage, LeMessage}});
    co_await www;
    if (www.Failed()) {
        RaisePopup(GoPopup, LanguageClass::Text("CP_ErrorNetwork"), PopupKind::Ok);
        co_return;
    }
    const bool sent = protocol::ReadContactSent(www.Text());
    const std::string text =
        LanguageClass::Text(sent ? "CP_Contact_Email_Sent" : "CP_Contact_Email_Not_Sent");
    ShowToast(platform(), text);
    platform().device.Log(text);
    // A message the server did not take stays in the form: the toast asks the user to try again.
    if (sent) CloseWindow();
}

void ManageContacts::CloseWindow() {
    InputEmailLimit->SetInputText("");
    InputSubjectLimit->SetInputText("");
    InputMessageLimit->SetInputText("");
    IsWindowActive = false;
    ThisWindow->SetActive(false);
}

}  // namespace tolvane
