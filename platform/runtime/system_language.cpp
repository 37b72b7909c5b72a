#include "platform/system_language.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace tolvane {
namespace {

struct Entry {
    const char* code;  // ISO 639 language code, or language_REGION where the region decides
    const char* name;
};

// Where several codes give one name, the first is the one a language name maps back to.
constexpr Entry kLanguages[] = {
    {"af", "Afrikaans"},
    {"ar", "Arabic"},
    {"eu", "Basque"},
    {"be", "Belarusian"},
    {"bg", "Bulgarian"},
    {"ca", "Catalan"},
    {"zh", "Chinese"},
    {"cs", "Czech"},
    {"da", "Danish"},
    {"nl", "Dutch"},
    {"en", "English"},
    {"et", "Estonian"},
    {"fo", "Faroese"},
    {"fi", "Finnish"},
    {"fr", "French"},
    {"de", "German"},
    {"el", "Greek"},
    {"he", "Hebrew"},
    {"iw", "Hebrew"},
    {"hu", "Hungarian"},
    {"is", "Icelandic"},
    {"id", "Indonesian"},
    {"in", "Indonesian"},
    {"it", "Italian"},
    {"ja", "Japanese"},
    {"ko", "Korean"},
    {"lv", "Latvian"},
    {"lt", "Lithuanian"},
    {"nb", "Norwegian"},
    {"no", "Norwegian"},
    {"nn", "Norwegian"},
    {"pl", "Polish"},
    {"pt", "Portuguese"},
    {"ro", "Romanian"},
    {"ru", "Russian"},
    {"sh", "SerboCroatian"},
    {"sr", "SerboCroatian"},
    {"hr", "SerboCroatian"},
    {"bs", "SerboCroatian"},
    {"sk", "Slovak"},
    {"sl", "Slovenian"},
    {"es", "Spanish"},
    {"sv", "Swedish"},
    {"th", "Thai"},
    {"tr", "Turkish"},
    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},
    // Beyond the phone's list: languages of many people who protest.
    {"fa", "Persian"},
    {"hi", "Hindi"},
    {"ur", "Urdu"},
    {"bn", "Bengali"},
    {"my", "Burmese"},
    {"sw", "Swahili"},
    {"zh_CN", "ChineseSimplified"},
    {"zh_SG", "ChineseSimplified"},
    {"zh_TW", "ChineseTraditional"},
    {"zh_HK", "ChineseTraditional"},
    {"zh_MO", "ChineseTraditional"},
};

}  // namespace

std::vector<std::string> LanguageNames() {
    std::vector<std::string> out;
    for (const Entry& e : kLanguages)
        if (std::find(out.begin(), out.end(), e.name) == out.end()) out.emplace_back(e.name);
    out.emplace_back("Unknown");
    return out;
}

bool IsLanguageName(const std::string& name) {
    if (name == "Unknown") return true;
    for (const Entry& e : kLanguages)
        if (name == e.name) return true;
    return false;
}

std::string LanguageOfLocale(const std::string& locale) {
    // "ll_RR.charset@modifier": only language and region matter.
    std::string_view l(locale);
    l = l.substr(0, l.find_first_of(".@"));
    std::string_view language = l.substr(0, l.find_first_of("_-"));
    std::string region;
    if (language.size() < l.size()) region = std::string(l.substr(language.size() + 1));
    std::string withRegion = std::string(language) + "_" + region;
    for (const Entry& e : kLanguages)
        if (withRegion == e.code) return e.name;
    for (const Entry& e : kLanguages)
        if (language == e.code) return e.name;
    return "Unknown";
}

bool IsRightToLeft(const std::string& name) {
    return name == "Arabic" || name == "Hebrew" || name == "Persian" || name == "Urdu";
}

std::string EnvironmentLocale() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return {};
}

std::string LocaleOfLanguage(const std::string& name) {
    for (const Entry& e : kLanguages)
        if (name == e.name) return e.code;
    return {};
}

}  // namespace tolvane
