#include "platform/linux/url_escape.h"

namespace tolvane {

std::string EscapeUrl(std::string_view url) {
    static const char* hex = "0123456789ABCDEF";
    // The host is left alone: it is checked by the settings, and a name there is not the app's to encode.
    std::size_t start = 0;
    if (std::size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        std::size_t path = url.find_first_of("/?#", scheme + 3);
        start = path == std::string_view::npos ? url.size() : path;
    }
    std::string out(url.substr(0, start));
    for (unsigned char c : url.substr(start)) {
        if (c <= ' ' || c >= 0x7f) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace tolvane
