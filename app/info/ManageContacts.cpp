#include "app/info/ManageContacts.h"

#include "app/core/LanguageClass.h"
#include "app/core/ManagePopup.h"
#include "app/core/Toast.h"
#include "app/core/WebClass.h"
#include "platform/text.h"

namespace tolvane {
namespace {

void SetKey(Element* e, const char* key) {
    if (e) e->SetText(LanguageClass::Text(key));
}
std::string Typed(const Element* label) { return label ? label->Text() : std::string(); }
void Clear(Element* input) {
    if (input) input->SetInputText("");
}

}  // namespace

void ManageContacts::Awake() {
    if (InputMessageLimit) InputMessageLimit->SetCharacterLimit(tpnmesmaxssize);
}

void ManageContacts::Update() {
    if (ThisWindow && ThisWindow->ActiveInScene() && !IsWindowActive) {
        SetTextLanguage();
        IsWindowActive = true;
    }
    UpdateSizeCounter();
}

void ManageContacts::SetTextLanguage() {
    SetKey(InputEmailText, "CP_Contact_Email");
    SetKey(InputSubjectText, "CP_Contact_Subject");
    SetKey(InputMessageText, "CP_Contact_Message");
    if (TotalMessageSize) TotalMessageSize->SetText("0/" + std::to_string(tpnmesmaxssize));
    SetKey(ButonQuitText, "CP_Btn_OK");
    SetKey(ButonSendText, "CP_Contact_Send");
}

// Rebuilt every frame; the length is in 16-bit units, as the field's limit counts it.
void ManageContacts::UpdateSizeCounter() {
    const std::string message = Typed(InputMessage);
    if (!message.empty()) tpnmesssize = Utf16Length(message);
    const std::int32_t shown = message.empty() ? 0 : tpnmesssize;
    if (TotalMessageSize) TotalMessageSize->SetText(std::to_string(shown) + "/" + std::to_string(tpnmesmaxssize));
}

bool ManageContacts::VerifyEmail(Text& text, const std::optional<std::string>& LeEmail) {
    return LeEmail && text.MatchesWhole(MatchEmailPattern, *LeEmail);
}

void ManageContacts::SendMessage() {
    LeEmail = Typed(InputEmail);
    LeSubject = Typed(InputSubject);
    LeMessage = Typed(InputMessage);
    const char* error = nullptr;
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
                                        {{"idfrom", LeEmail}, {"idsubject", LeSubject}, {"idmessage", LeMessage}});
    co_await www;
    if (www.Failed()) {
        RaisePopup(GoPopup, LanguageClass::Text("CP_ErrorNetwork"), PopupKind::Ok);
        co_return;
    }
    const bool sent = www.Text() == "emailok";
    const std::string text = LanguageClass::Text(sent ? "CP_Contact_Email_Sent" : "CP_Contact_Email_Not_Sent");
    ShowToast(platform(), text);
    platform().device.Log(text);
    // A message the server did not take stays in the form: the toast asks the user to try again.
    if (sent) CloseWindow();
}

void ManageContacts::CloseWindow() {
    Clear(InputEmailLimit);
    Clear(InputSubjectLimit);
    Clear(InputMessageLimit);
    IsWindowActive = false;
    if (ThisWindow) ThisWindow->SetActive(false);
}

}  // namespace tolvane
