#pragma once
// The plain text files the server sends: the open countries, a country's protest dates and its city
// display lines, one per line.

#include <string>
#include <string_view>
#include <vector>

namespace tolvane::protocol {

// The lines joined by line feeds, without a line feed after the last.
std::string WriteLines(const std::vector<std::string>& lines);

// The non-empty lines of a server text file, cut at line feeds only: a carriage return before a line feed
// stays part of its line.
std::vector<std::string> NonEmptyLines(std::string_view body);

}  // namespace tolvane::protocol
