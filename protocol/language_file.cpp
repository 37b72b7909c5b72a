#include "protocol/language_file.h"

#include <cstdint>

#include "platform/text.h"

namespace tolvane::protocol {
namespace {

bool IsSpace(std::uint32_t c) {
    if (c == ' ' || (c >= '\t' && c <= '\r')) return true;
    switch (c) {
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// Length of the UTF-8 sequence at `s[i]` and its code point; a malformed byte counts as one unit of its
// own (and is never a space), so nothing of the key is lost but white space.
std::size_t Decode(std::string_view s, std::size_t i, std::uint32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        cp = 0xFFFD;
        return 1;
    }
    cp = len == 1 ? b : b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c >> 6) != 0x2) {
            cp = 0xFFFD;
            return 1;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    return len;
}

}  // namespace

std::string RemoveWhiteSpace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const std::size_t len = Decode(text, i, cp);
        if (!IsSpace(cp)) out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> ParseLanguageFile(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& line : Split(body, '\n')) {
        auto pieces = Split(line, '|');
        if (pieces.size() < 2) continue;  // no text piece at all
        std::string key = RemoveWhiteSpace(pieces[0]);
        if (key.empty() || pieces[1].empty()) continue;
        entries.emplace_back(std::move(key), std::move(pieces[1]));
    }
    return entries;
}

}  // namespace tolvane::protocol
