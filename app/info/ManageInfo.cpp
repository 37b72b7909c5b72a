#include "app/info/ManageInfo.h"

#include "app/core/LanguageClass.h"

namespace tolvane {

void ManageInfo::Update() {
    if (!ThisWindow->ActiveInScene() || ThisWindowActive) return;
    ThisWindowActive = true;
    DisplayMessage();
}

// Read from the table at every opening, so a language file that arrived late shows the next time.
void ManageInfo::DisplayMessage() {
    MessagePopup->SetText(LanguageClass::Text("CP_Text_Info") + "\n" + LanguageClass::Text("CP_Text_Info1"));
    OkText->SetText(LanguageClass::Text("CP_Btn_OK"));
    DonateText->SetText(LanguageClass::Text("CP_Btn_Donate"));
}

void ManageInfo::OpenContact() { ContactWindow->SetActive(true); }

void ManageInfo::OpenCalendar() { CalendarWindow->SetActive(true); }

void ManageInfo::OpenVillesManif() { VillesWindow->SetActive(true); }

void ManageInfo::OpenDonateWindow() {
    DonateWindow->SetActive(true);
    CloseWindow();
}

void ManageInfo::CloseWindow() {
    ThisWindow->SetActive(false);
    ThisWindowActive = false;
}

}  // namespace tolvane
