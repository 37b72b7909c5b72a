// The small operations that every window shares: raising the popup, the toast, the state record.

#include "app/core/AccountClass.h"
#include "app/core/ManageApp.h"
#include "app/core/ManagePopup.h"
#include "app/core/StateFile.h"
#include "app/core/Toast.h"

namespace tolvane {

void RaisePopup(Element* goPopup, const std::string& text, const std::string& kind) {
    AccountClass::Compte.MessagePopupText = text + "|" + kind;
    if (goPopup) goPopup->SetActive(true);
}

void ShowToast(Platform& platform, const std::string& message) {
    // Toasts belong to the UI thread; the caller never waits for one.
    Android& android = platform.android;
    android.RunOnUiThread([&android, message] { android.MakeToastAndShow(message, 20); });
}

std::string ManageApp::StateRecord() {
    const auto& c = AccountClass::Compte;
    return StateFileText(StateFields{c.MacIdUser, c.Country, c.City, c.LaDate, c.LastUpdate, c.LastVideo});
}

void ManageApp::Popup(const std::string& text, const std::string& kind) { RaisePopup(GoPopup, text, kind); }

}  // namespace tolvane
