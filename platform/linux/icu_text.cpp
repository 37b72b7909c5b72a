#include "platform/linux/icu_text.h"

#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

namespace tolvane {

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
    icu::UnicodeString p = icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), pattern.size()));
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
