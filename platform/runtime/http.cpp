// The form body and the address escaping of http.h.

#include "platform/http.h"

namespace tolvane {
namespace {

void AppendPercentEncoded(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

}  // namespace

std::string EncodeForm(const Form& form) {
    std::string out;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (i) out += '&';
        for (const std::string* part : {&form[i].name, &form[i].value}) {
            for (unsigned char c : *part) {
                if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~') {
                    out += static_cast<char>(c);
                } else if (c == ' ') {
                    out += '+';
                } else {
                    AppendPercentEncoded(out, c);
                }
            }
            if (part == &form[i].name) out += '=';
        }
    }
    return out;
}

std::string EscapeUrl(std::string_view url) {
    // The host is left alone: it is checked by the settings, and a name there is not the app's to encode.
    std::size_t start = 0;
    if (std::size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        std::size_t path = url.find_first_of("/?#", scheme + 3);
        start = path == std::string_view::npos ? url.size() : path;
    }
    std::string out(url.substr(0, start));
    for (unsigned char c : url.substr(start)) {
        if (c <= ' ' || c >= 0x7f)
            AppendPercentEncoded(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

}  // namespace tolvane
