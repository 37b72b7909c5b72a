#include "app/core/LanguageClass.h"

#include "app/core/AccountClass.h"
#include "app/core/LanguageFile.h"
#include "app/core/WebClass.h"

namespace tolvane {

std::unordered_map<std::string, std::string> LanguageClass::LaLangue;

std::string LanguageClass::Text(const std::string& key) {
    auto it = LaLangue.find(key);
    return it == LaLangue.end() ? std::string() : it->second;
}

void LanguageClass::Awake() { CreateEnglishText(); }

void LanguageClass::Start() { LoadLanguage(platform().device.SystemLanguage(), true); }

Task LanguageClass::LoadLanguage(std::string PhoneLanguage, bool loopsearch) {
    // The address is taken now: a download sent before the handshake falls back stays on the primary.
    auto www =
        platform().http.Get(WebClass::WebSite.Address + WebClass::WebSite.Languages + PhoneLanguage + ".txt");
    co_await www;

    if (!www.Failed()) {
        AccountClass::Compte.Language = PhoneLanguage;
        for (auto& [key, text] : ParseLanguageFile(www.Text())) LaLangue[key] = std::move(text);
        ++revision_;
        co_return;
    }
    if (!loopsearch) co_return;  // the built-in texts stay
    AccountClass::Compte.Language = "English";
    LoadLanguage("English", false);
}

}  // namespace tolvane
