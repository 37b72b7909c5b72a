#include "platform/linux/icu_text.h"

#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <string_view>

namespace tolvane {
namespace {

// ICU's own \w also takes every Alphabetic character (Roman numerals, circled letters) and the joiners
// U+200C and U+200D, which a browser's matcher refuses. A word character is the same everywhere: a letter,
// a mark, a decimal digit or connector punctuation of any script. So \w and \W are spelled out as those
// classes before ICU reads the pattern; inside a set, \w joins the set and \W becomes a nested set.
std::string SpellOutWord(std::string_view pattern) {
    static constexpr std::string_view kWord = R"(\p{L}\p{M}\p{Nd}\p{Pc})";
    std::string out;
    int sets = 0;  // how many "[" are open
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '\\' || i + 1 == pattern.size()) {
            if (c == '[') ++sets;
            if (c == ']' && sets > 0) --sets;
            out += c;
            continue;
        }
        const char e = pattern[++i];
        if (e == 'w') {
            out += sets > 0 ? std::string(kWord) : "[" + std::string(kWord) + "]";
        } else if (e == 'W') {
            out += "[^" + std::string(kWord) + "]";
        } else if (e == 'Q') {  // quoted up to \E: copied as it stands
            const auto end = pattern.find("\\E", i);
            const auto stop = end == std::string_view::npos ? pattern.size() : end + 2;
            out += pattern.substr(i - 1, stop - (i - 1));
            i = stop - 1;
        } else {
            out += c;
            out += e;
        }
    }
    return out;
}

}  // namespace

IcuText::IcuText(std::string locale) : locale_(std::move(locale)) {}

std::string IcuText::ToUpper(std::string_view utf8) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), utf8.size()));
    icu::Locale loc = locale_.empty() ? icu::Locale::getDefault() : icu::Locale(locale_.c_str());
    s.toUpper(loc);
    std::string out;
    s.toUTF8String(out);
    return out;
}

bool IcuText::MatchesWhole(std::string_view pattern, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string spelled = SpellOutWord(pattern);
    icu::UnicodeString p = icu::UnicodeString::fromUTF8(icu::StringPiece(spelled.data(), spelled.size()));
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(p, 0, status));
    if (U_FAILURE(status) || !compiled) return false;
    icu::UnicodeString t = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    std::unique_ptr<icu::RegexMatcher> m(compiled->matcher(t, status));
    if (U_FAILURE(status) || !m) return false;
    // Nested repeats backtrack exponentially on some texts (the e-mail pattern on "a@ab.ab.ab...ab.1" takes
    // minutes from about 30 labels); past some 100 engine steps (well under a second) the match fails.
    m->setTimeLimit(100, status);
    bool found = m->matches(status);
    return U_SUCCESS(status) && found;
}

}  // namespace tolvane
