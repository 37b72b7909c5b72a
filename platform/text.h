#pragma once
// Unicode-aware text handling and number formats.
//
// All strings are UTF-8. Pure functions with no state beyond the current locale; main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

class Text {
  public:
    virtual ~Text() = default;

    // Upper-cases by the rules of the current locale ("ß" becomes "SS"; Turkish "i" becomes "İ" under a
    // Turkish locale). Invalid UTF-8 sequences are kept as U+FFFD.
    virtual std::string ToUpper(std::string_view utf8) = 0;
    // True when the whole of `text` matches `pattern` (ICU regular expression syntax, case-sensitive, no
    // flags), with \w covering exactly the letters, marks, decimal digits and connector punctuation of every
    // script (not ICU's wider \w: no other numbers, symbols or joiners), the same on every platform. A
    // pattern that does not compile never matches, and neither does a match that needs more than a bounded
    // amount of work (a pattern that backtracks on a hostile text gives up instead of freezing the main
    // thread).
    virtual bool MatchesWhole(std::string_view pattern, std::string_view text) = 0;
};

// Length in 16-bit units (a character outside the Basic Multilingual Plane counts 2). Invalid UTF-8 bytes
// count one unit each.
int Utf16Length(std::string_view utf8);
// The longest prefix of `utf8` of at most `units` 16-bit units, never cutting a character in two.
std::string ClipUtf16(std::string_view utf8, int units);

// A 32-bit float in general form with at most seven significant digits: no trailing zeros, "." as the
// decimal point, exponent form below 1E-04 and from 1E+07 on (mantissa, "E", sign, at least two digits):
// 48.856613 gives "48.85661", 0.00005 gives "5E-05", 2.5 gives "2.5", 10000000 gives "1E+07".
std::string FormatGeneral(float value);
// A signed 32-bit decimal integer: optional white space (line ends included) around it, an optional
// leading sign, digits only. Nothing else, and nothing outside the 32-bit range, parses.
std::optional<std::int32_t> ParseInt32(std::string_view text);
// A 32-bit float with "." as decimal point: optional blanks around it, optional sign, digits with an
// optional fraction, optional exponent ("1e1", "2.50", " -3 "). Nothing else parses; neither do infinities,
// NaN nor values outside the float range.
std::optional<float> ParseFloat(std::string_view text);
// Text split at every occurrence of `sep`; "" gives one empty piece, "a|" gives "a" and "".
std::vector<std::string> Split(std::string_view text, char sep);
// `text` with every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace tolvane
