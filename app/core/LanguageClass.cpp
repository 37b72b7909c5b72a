#include "app/core/LanguageClass.h"

#include "app/core/AccountClass.h"
#include "app/core/WebClass.h"
#include "platform/files.h"
#include "protocol/language_file.h"

namespace tolvane {

std::unordered_map<std::string, std::string> LanguageClass::LaLangue;

std::string LanguageClass::Text(const std::string& key) {
    auto it = LaLangue.find(key);
    return it == LaLangue.end() ? std::string() : it->second;
}

namespace {

// The last file of a language that was downloaded, kept so that a start without the network still speaks
// the phone's language.
std::string KeptFile(Files& files, const std::string& language) {
    return JoinPath(files.PersistentDataPath(), "language-" + language + ".txt");
}

}  // namespace

void LanguageClass::Awake() {
    CreateEnglishText();
    settled_ = false;
    // The kept copy first, the download over it when it comes: the windows that fill their texts before
    // then, and the messages of a start that ends early, are in the phone's language too.
    const std::string language = platform().device.SystemLanguage();
    std::string kept;
    if (platform().files.ReadAll(KeptFile(platform().files, language), kept) == FileRead::Read) {
        for (auto& [key, text] : protocol::ParseLanguageFile(kept)) LaLangue[key] = std::move(text);
        ++revision_;
        AccountClass::Compte.Language = language;
        keptApplied_ = true;
    }
}

void LanguageClass::Start() { LoadLanguage(platform().device.SystemLanguage(), true); }

Task LanguageClass::LoadLanguage(std::string PhoneLanguage, bool loopsearch) {
    // The address is taken now: a download sent before the handshake falls back stays on the primary.
    auto www =
        platform().http.Get(WebClass::WebSite.Address + WebClass::WebSite.Languages + PhoneLanguage + ".txt");
    co_await www;

    if (!www.Failed()) {
        AccountClass::Compte.Language = PhoneLanguage;
        for (auto& [key, text] : protocol::ParseLanguageFile(www.Text())) LaLangue[key] = std::move(text);
        ++revision_;
        settled_ = true;
        if (!platform().files.WriteAll(KeptFile(platform().files, PhoneLanguage), www.Text()))
            platform().device.Log("LanguageClass: cannot keep the " + PhoneLanguage + " file");
        co_return;
    }
    // The phone's language as kept beats English: the English file is asked for only without it.
    if (!loopsearch || keptApplied_) {
        settled_ = true;
        co_return;
    }
    AccountClass::Compte.Language = "English";
    LoadLanguage("English", false);
}

}  // namespace tolvane
