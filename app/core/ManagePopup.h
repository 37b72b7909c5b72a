#pragma once
// The one window through which every other window tells the user something.

#include <string>

#include "platform/scene.h"

namespace tolvane {

class ManageApp;

// The kinds of message, written after the text and "|" into the account record and compared as text:
// "01" or "1 " is no kind and shows no button.
struct PopupKind {
    static constexpr const char* NoButton = "0";  // no button: the user cannot go on from here
    static constexpr const char* Ok = "1";
    static constexpr const char* Update = "2";      // Cancel and Update, to the app's download address
    static constexpr const char* SetUpAgain = "3";  // OK; closing the popup runs the user set-up again
    static constexpr const char* Notice = "4";      // Cancel and Update, to the notice's address
    static constexpr const char* Thanks = "5";      // OK, with the heart
};

// The popup's message as the account record holds it: text "|" kind.
std::string PopupMessage(const std::string& text, const char* kind);
// Raising a message: the message into the account record, then the popup panel activated.
void RaisePopup(Element* goPopup, const std::string& text, const char* kind);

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
