#pragma once
// The information window: two paragraphs about the app, and the hub that opens the contact form, the
// calendar, the city list and the donation form.

#include "platform/scene.h"

namespace tolvane {

class ManageInfo : public Controller {
  public:
    // Scene fields.
    Element* ThisWindow = nullptr;
    Element* MessagePopup = nullptr;  // the information text
    Element* DonateWindow = nullptr;
    Element* CalendarWindow = nullptr;
    Element* VillesWindow = nullptr;
    Element* ContactWindow = nullptr;
    Element* OkText = nullptr;
    Element* DonateText = nullptr;

    void Update() override;

    // The windows below open on top of this one, which stays open underneath.
    void OpenContact();
    void OpenCalendar();
    void OpenVillesManif();
    // The donation form replaces this window.
    void OpenDonateWindow();
    void CloseWindow();

  private:
    void DisplayMessage();

    bool ThisWindowActive = false;
};

}  // namespace tolvane
