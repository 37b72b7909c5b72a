// Small text checks shared by the rules, the admin commands and the reply encoders.
#pragma once

#include <string>
#include <string_view>

namespace tolvane::server {

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool ValidUtf8(std::string_view text);
// True when the text holds an ASCII control character (line breaks and tabs included) or DEL.
bool HasControl(std::string_view text);
// Only ASCII letters and digits, and not empty.
bool LettersAndDigits(std::string_view text);
// The app sends country and city names with every apostrophe turned into a blank, so names are matched
// and counted in that form.
std::string NameKey(std::string_view name);
// Line breaks (CR, LF) become blanks: keeps a value on one line of a mail header or a log.
std::string OneLine(std::string_view text);
// CRLF and a bare CR become LF.
std::string UnixLines(std::string_view text);
// Valid UTF-8 less its control characters (C0, DEL and C1) other than tabs and line breaks.
std::string WithoutControls(std::string_view text);
// The longest prefix of valid UTF-8 of at most `bytes` bytes that ends on a whole character.
std::string ClipUtf8(std::string_view text, std::size_t bytes);
// Escapes the five HTML-special characters, for text and attribute values alike.
std::string HtmlEscape(std::string_view text);
// Appends text as a JSON string, quotes included. inHtml: "<", ">" and "&" are escaped too, so that the
// string may stand inside an HTML script element.
void AppendJsonString(std::string& out, std::string_view text, bool inHtml = false);

}  // namespace tolvane::server
