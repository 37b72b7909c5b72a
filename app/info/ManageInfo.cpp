#include "app/info/ManageInfo.h"

#include "app/core/LanguageClass.h"

namespace tolvane {
namespace {

void Open(Element* panel) {
    if (panel) panel->SetActive(true);
}

}  // namespace

void ManageInfo::Update() {
    if (!ThisWindow || !ThisWindow->ActiveInScene() || ThisWindowActive) return;
    ThisWindowActive = true;
    DisplayMessage();
}

// Read from the table at every opening, so a language file that arrived late shows the next time.
void ManageInfo::DisplayMessage() {
    if (MessagePopup)
        MessagePopup->SetText(LanguageClass::Text("CP_Text_Info") + "\n" + LanguageClass::Text("CP_Text_Info1"));
    if (OkText) OkText->SetText(LanguageClass::Text("CP_Btn_OK"));
    if (DonateText) DonateText->SetText(LanguageClass::Text("CP_Btn_Donate"));
}

void ManageInfo::OpenContact() { Open(ContactWindow); }

void ManageInfo::OpenCalendar() { Open(CalendarWindow); }

void ManageInfo::OpenVillesManif() { Open(VillesWindow); }

void ManageInfo::OpenDonateWindow() {
    Open(DonateWindow);
    CloseWindow();
}

void ManageInfo::CloseWindow() {
    if (ThisWindow) ThisWindow->SetActive(false);
    ThisWindowActive = false;
}

}  // namespace tolvane
