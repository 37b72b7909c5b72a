#pragma once
// The reader of the plain text files the server sends. A pure function of its input.

#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The non-empty lines of a server text file, cut at line feeds only: a carriage return before a line feed
// stays part of its line.
std::vector<std::string> NonEmptyLines(std::string_view body);

}  // namespace tolvane
