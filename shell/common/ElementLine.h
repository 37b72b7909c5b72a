#pragma once
// The text forms of the headless protocol: an element's "get" line and the escapes of texts.

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

class Element;

// `PATH active=0|1`, then where the kind has them `clickable=0|1`, `color=#RRGGBB`, `value=NUMBER`,
// `picture=NAME`, and last `text="…"` (the label's text, or the input field's).
std::string DescribeElement(const Element& element);
// `text` with "\" written "\\", a line feed "\n" and, when `quotes`, a double quote "\"": the result
// holds no line feed, so it fits on one line of the protocol.
std::string EscapeText(std::string_view text, bool quotes);
// The typed text of a "type" command: "\n" is a line feed and "\\" a backslash; nullopt for any other
// backslash sequence, and for a backslash at the end.
std::optional<std::string> UnescapeTyped(std::string_view text);

}  // namespace tolvane
