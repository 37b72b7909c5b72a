/*
 * Pure text steps on a page's address or asset name, with no file or network access.
 */
#include "app/support/PageAddress.h"

#include "platform/text.h"

namespace tolvane {

bool IsNetworkAddress(std::string_view url) { return url.starts_with("http"); }

std::string BlanksEscaped(std::string_view url) { return ReplaceAll(url, " ", "%20"); }

std::vector<std::string> AssetPageFiles(std::string_view name) {
    std::vector<std::string> files;
    // "page.html" gives "page.jpg", "page.js", "page.html".
    for (const char* extension : {".jpg", ".js", ".html"})
        files.push_back(ReplaceAll(name, ".html", extension));
    return files;
}

}  // namespace tolvane
