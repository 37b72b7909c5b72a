#pragma once
// The phone reports its language as one English word from a fixed list; a desktop has a POSIX locale
// instead ("fr_FR.UTF-8"). These functions translate between the two.

#include <string>
#include <vector>

namespace tolvane {

// Whether `name` is one of the language names: the 43 a phone reports ("French", "ChineseSimplified",
// "Unknown", …) and Persian, Hindi, Urdu, Bengali, Burmese and Swahili.
bool IsLanguageName(const std::string& name);
// Every language name once, "Unknown" last.
std::vector<std::string> LanguageNames();
// Whether the language is written from right to left (Arabic, Hebrew, Persian, Urdu).
bool IsRightToLeft(const std::string& name);
// The language name of a POSIX locale name ("fr_FR.UTF-8" gives "French", "zh_TW" gives
// "ChineseTraditional"); "Unknown" for a language outside the list, for "C", "POSIX" and "".
std::string LanguageOfLocale(const std::string& locale);
// The locale of the process's messages: LC_ALL, else LC_MESSAGES, else LANG (the first one set), or "".
std::string EnvironmentLocale();
// An ICU locale name for a language name ("French" gives "fr", "ChineseTraditional" gives "zh_TW"); ""
// for "Unknown" and for a name outside the list.
std::string LocaleOfLanguage(const std::string& name);

}  // namespace tolvane
