#pragma once
// The contact form: an address to answer to, a subject and a message of at most 250 characters, sent to
// the authors through the server.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/scene.h"

namespace tolvane {

class ManageContacts : public Controller {
  public:
    // Scene fields.
    Element* GoPopup = nullptr;
    Element* ThisWindow = nullptr;
    Element* ButonQuitText = nullptr;
    Element* ButonSendText = nullptr;
    Element* InputEmailText = nullptr;  // captions of the three fields
    Element* InputSubjectText = nullptr;
    Element* InputMessageText = nullptr;
    Element* InputEmail = nullptr;  // the labels that show what the user typed; the form reads these
    Element* InputSubject = nullptr;
    Element* InputMessage = nullptr;
    Element* InputEmailLimit = nullptr;  // the input fields themselves
    Element* InputSubjectLimit = nullptr;
    Element* InputMessageLimit = nullptr;
    Element* TotalMessageSize = nullptr;  // "N/250"

    static constexpr const char* MatchEmailPattern =
        R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4})$)";

    // The longest address a mail system takes, and the longest part before its "@", in bytes of UTF-8.
    static constexpr std::size_t kMaxEmailBytes = 254;
    static constexpr std::size_t kMaxLocalPartBytes = 64;

    void Awake() override;
    void Update() override;

    void SetTextLanguage();
    // The whole address matches MatchEmailPattern and is no longer than a mail system takes; a missing
    // address fails. `\w` is a letter, mark, decimal digit or connector punctuation of any script.
    static bool VerifyEmail(Text& text, const std::optional<std::string>& LeEmail);
    // Bound to the send button.
    void SendMessage();
    // Bound to the close button; also the end of a send that the server accepted.
    void CloseWindow();

  private:
    Task WaitForSendingMessageContact();
    void UpdateSizeCounter();

    bool IsWindowActive = false;
    std::string LeEmail, LeSubject, LeMessage;
    std::int32_t tpnmesssize = 0;
    std::int32_t tpnmesmaxssize = 250;
};

}  // namespace tolvane
