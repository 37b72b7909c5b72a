#include "http/form.h"

#include <algorithm>

#include "common/text.h"

namespace tolvane::server {
namespace {
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsBlank) {
    std::string out;
    out.reserve(text.size());
    const std::string_view special = plusIsBlank ? "%+" : "%";
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain characters are copied in runs: names and dates are mostly nothing else.
        const std::size_t at = std::min(text.find_first_of(special, i), text.size());
        out.append(text.data() + i, at - i);
        i = at;
        if (i == text.size()) break;
        if (text[i] == '+') {
            out += ' ';
            ++i;
            continue;
        }
        // Both digits must lie inside the text: in "a%4" the escape is at 1, and 1 + 2 reaches the
        // size 3, so it is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = Hex(text[i + 1]), lo = Hex(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 3;
    }
    // Checked on the whole result, because one character may be spread over several escapes, as in
    // "%C3%B4".
    if (!ValidUtf8(out)) return std::nullopt;
    return out;
}

std::optional<Form> Form::Parse(std::string_view encoded) {
    Form form;
    std::size_t start = 0;
    while (start < encoded.size()) {
        auto end = encoded.find('&', start);
        if (end == std::string_view::npos) end = encoded.size();
        const auto part = encoded.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;  // "a=1&&b=2" and a trailing "&" carry nothing
        // Only the first "=" splits: "a=b=c" gives "a" and "b=c", while a bare "a" gets an empty
        // value.
        const auto eq = part.find('=');
        auto name = PercentDecode(part.substr(0, eq), true);
        auto value =
            PercentDecode(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1), true);
        if (!name || !value) return std::nullopt;
        form.fields_.emplace_back(std::move(*name), std::move(*value));
    }
    return form;
}

// The view points into fields_, so it must not outlive the form.
std::optional<std::string_view> Form::Get(std::string_view name) const {
    for (const auto& [n, v] : fields_)
        if (n == name) return std::string_view(v);
    return std::nullopt;
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace tolvane::server
