#pragma once
// The server form of a country or city name: the server's scripts and file names take no apostrophe, so
// every "'" travels as a blank. Names come back from the server spelled as they are shown.

#include <string>
#include <string_view>

namespace tolvane {

// A name as the server's scripts and files take it: every "'" replaced by a blank.
std::string ForServer(std::string_view name);

}  // namespace tolvane
