// Server notices, the information window and quitting.

#include "app/core/AccountClass.h"
#include "app/core/ManagePopup.h"
#include "app/main/ManageApp.h"

namespace tolvane {

void ManageApp::OpenNotification() {
    auto& account = AccountClass::Compte;
    const auto has = [](const std::string& text, const char* part) {
        return text.find(part) != std::string::npos;
    };
    // Every test runs; a later match replaces the message of an earlier one.
    if (has(account.MessageNotificationType, "txt") && has(account.MessageNotificationUrl, "0"))
        account.MessagePopupText = PopupMessage(account.MessageNotification, PopupKind::Ok);
    if (has(account.MessageNotificationType, "txt") && has(account.MessageNotificationUrl, "http"))
        account.MessagePopupText = PopupMessage(account.MessageNotification, PopupKind::Notice);
    if (has(account.MessageNotificationType, "maj"))
        account.MessagePopupText = PopupMessage(account.MessageNotification, PopupKind::Update);
    // Opened even when nothing matched: with no message pending the popup closes itself at once.
    GoPopup->SetActive(true);
}

void ManageApp::OpenInfo() { ButonInfo->SetActive(true); }

void ManageApp::QuitWindow() {
    ThisWindow->SetActive(false);
    IsWindowActive = false;
    // Screen sleep goes back to the system setting in the quit hooks.
    platform().device.Quit();
}

Task ManageApp::AppQuit() {
    co_await Wait(6);
    ThisWindow->SetActive(false);
    IsWindowActive = false;
    platform().device.SetSleepTimeout(SleepTimeout::SystemSetting);
    platform().device.Quit();
}

}  // namespace tolvane
