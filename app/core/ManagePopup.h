#pragma once
// The one window through which every other window tells the user something.

#include <string>

#include "platform/scene.h"

namespace tolvane {

class ManageApp;

// Raising a message: text "|" kind into the account record, then the popup panel activated.
void RaisePopup(Element* goPopup, const std::string& text, const std::string& kind);

class ManagePopup : public Controller {
public:
    Element* ThisWindow = nullptr;
    Element* WindowApp = nullptr;
    Element* MessagePopup = nullptr;
    Element* ButtonOk = nullptr;
    Element* OkText = nullptr;
    Element* ButtonUpdate = nullptr;
    Element* ButtonUpdateText = nullptr;
    Element* ImageCoeur = nullptr;

    void Awake() override;
    void Update() override;

    void CloseWindow();
    void UpdateApp();

private:
    void DisplayMessage();

    bool ThisWindowActive = false;
    ManageApp* CallManageApp = nullptr;
    bool LocateAgain = false;
    std::string UrlToGo;
};

}  // namespace tolvane
