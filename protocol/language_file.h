#pragma once
// Reader of a downloaded language file. Pure function of the file text.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvane::protocol {

// The entries of a language file, in file order: lines cut at line feeds, each line cut at "|"; the key
// (piece 0) loses every white-space character, the text (piece 1) is kept character for character (a
// carriage return stays), pieces after 1 are dropped. A line with an empty key or text, or without any
// "|", is skipped; the lines after it still count.
std::vector<std::pair<std::string, std::string>> ParseLanguageFile(std::string_view body);

// `text` without any white-space character: ASCII blanks and controls (\t \n \v \f \r), U+0085 and the
// Unicode space separators (no-break space, the typographic spaces, line and paragraph separators, …).
std::string RemoveWhiteSpace(std::string_view text);

}  // namespace tolvane::protocol
