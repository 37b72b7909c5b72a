#pragma once
// The translation table: key to text, English built in, the phone's language file downloaded at start.

#include <string>
#include <unordered_map>

#include "platform/scene.h"

namespace tolvane {

class LanguageClass : public Controller {
public:
    static std::unordered_map<std::string, std::string> LaLangue;

    // The text of a key (the built-in table holds every key the app looks up; an unknown key gives "").
    static std::string Text(const std::string& key);
    // Adds the 59 built-in English entries.
    static void CreateEnglishText();
    // Table back to empty; only tests call this, between cases.
    static void ResetForTests() { LaLangue.clear(); }

    void Awake() override;  // CreateEnglishText, before any other controller looks a text up
    void Start() override;  // LoadLanguage(phone language, true)

    Task LoadLanguage(std::string PhoneLanguage, bool loopsearch);
};

}  // namespace tolvane
