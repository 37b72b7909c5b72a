#pragma once
// How the donation web view reads the address it is given: a page on the network, or a page stored among
// the app's read-only assets that is copied out (with its picture and script) before it is shown.

#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// Whether the address is loaded as it stands: it begins with "http", in lower case.
bool IsNetworkAddress(std::string_view url);

// The address with every blank written as "%20"; nothing else is escaped.
std::string BlanksEscaped(std::string_view url);

// The asset files to copy for an asset page, in copy order: the name with ".html" replaced by ".jpg",
// ".js" and ".html". The last one is the page to show.
std::vector<std::string> AssetPageFiles(std::string_view name);

}  // namespace tolvane
