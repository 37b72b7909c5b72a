/*
 * Copies what browser.js hands back into std::string and frees the original, and quotes C++
 * strings for the JSON arguments sent to the shell.
 */
#include "platform/web/browser.h"

#include <cstdio>
#include <cstdlib>

namespace tolvane::browser {

std::string Take(char* text) {
    if (!text) return {};
    std::string s(text);
    std::free(text);
    return s;
}

std::string Call(const std::string& what, const std::string& argument) {
    return Take(tolvane_js_call(what.c_str(), argument.c_str()));
}

std::string Json(const std::string& text) {
    std::string out = "\"";
    // Read as unsigned, so the bytes of a UTF-8 sequence (0x80 and above) don't count as below
    // 0x20 and go out unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

}  // namespace tolvane::browser
