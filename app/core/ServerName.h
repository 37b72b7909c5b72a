#pragma once
// The server form of a country or city name: the server's scripts and file names take no apostrophe, so
// every "'" travels as a blank, and names read back from the server get their apostrophes again.

#include <string>
#include <string_view>

namespace tolvane {

// A name as the server's scripts and files take it: every "'" replaced by a blank.
std::string ForServer(std::string_view name);
// A name as the server sends it back, with every blank an "'" again.
std::string FromServer(std::string_view name);

}  // namespace tolvane
