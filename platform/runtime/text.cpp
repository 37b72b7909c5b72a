// The text helpers of text.h that need no locale data: 16-bit lengths, number formats, splitting.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

// Floating-point to_chars and from_chars; the WebAssembly compiler's older library has neither.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
#define TOLVANE_FLOAT_CHARS 0
#else
#define TOLVANE_FLOAT_CHARS 1
#endif

#include "platform/text.h"

namespace tolvane {
namespace {

// Length in bytes of the UTF-8 sequence starting at s[i], and its width in 16-bit units; an invalid
// sequence is one byte wide and one unit long.
void NextChar(std::string_view s, std::size_t i, std::size_t& bytes, int& units) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t need = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (need == 0 || i + need > s.size()) {
        bytes = 1, units = 1;
        return;
    }
    for (std::size_t k = 1; k < need; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            bytes = 1, units = 1;
            return;
        }
    bytes = need;
    units = need == 4 ? 2 : 1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view t) {
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    return t;
}

}  // namespace

int Utf16Length(std::string_view utf8) {
    int total = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t bytes;
        int units;
        NextChar(utf8, i, bytes, units);
        total += units;
        i += bytes;
    }
    return total;
}

std::string ClipUtf16(std::string_view utf8, int units) {
    int total = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t bytes;
        int u;
        NextChar(utf8, i, bytes, u);
        if (total + u > units) break;
        total += u;
        i += bytes;
    }
    return std::string(utf8.substr(0, i));
}

std::string FormatGeneral(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
#if TOLVANE_FLOAT_CHARS
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    if (ec != std::errc()) return "0";
    std::string out(buf, end);
#else
    const int n =
        std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));  // the same general form
    if (n <= 0 || n >= static_cast<int>(sizeof buf)) return "0";
    std::string out(buf, static_cast<std::size_t>(n));
#endif
    // to_chars writes "5e-05"; the app's readers expect an upper-case exponent mark.
    for (char& c : out)
        if (c == 'e') c = 'E';
    if (out == "-0") out = "0";
    return out;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    std::string_view t = Trim(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    std::int64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > std::int64_t{1} << 31) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::optional<float> ParseFloat(std::string_view text) {
    std::string_view t = Trim(text);
    // Only the plain decimal form: from_chars alone would also take "inf", "nan" and hexadecimal.
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    std::string_view number = t;
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    float v = 0;
#if TOLVANE_FLOAT_CHARS
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
#else
    // The text is checked above; strtof reads it as from_chars would and reports the range the same way.
    const std::string copy(number);
    char* stop = nullptr;
    errno = 0;
    v = std::strtof(copy.c_str(), &stop);
    const char* ptr = number.data() + (stop - copy.c_str());
    const std::errc ec = errno == ERANGE ? std::errc::result_out_of_range : std::errc();
#endif
    if (ec == std::errc::result_out_of_range) {
        // Too small to represent is zero; too large is not a number we accept.
        double d = std::strtod(std::string(number).c_str(), nullptr);
        if (std::fabs(d) < 1) return 0.0f;
        return std::nullopt;
    }
    if (ec != std::errc() || ptr != number.data() + number.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::vector<std::string> Split(std::string_view text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(from, start);
        if (at == std::string_view::npos) break;
        out.append(text.substr(start, at - start));
        out.append(to);
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace tolvane
