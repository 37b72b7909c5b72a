// The form body of http.h.

#include "platform/http.h"

namespace tolvane {

// Names and values go through the same escaping: name "a b" with value "c&d" gives "a+b=c%26d".
std::string EncodeForm(const Form& form) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (i) out += '&';
        for (const std::string* part : {&form[i].name, &form[i].value}) {
            // The bytes must be unsigned: a negative char would give a negative index into hex.
            for (unsigned char c : *part) {
                if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~') {
                    out += static_cast<char>(c);
                } else if (c == ' ') {
                    out += '+';
                } else {
                    out += '%';
                    out += hex[c >> 4];
                    out += hex[c & 15];
                }
            }
            // Comparing addresses tells the name from the value, so "=" is written even before an
            // empty value.
            if (part == &form[i].name) out += '=';
        }
    }
    return out;
}

}  // namespace tolvane
