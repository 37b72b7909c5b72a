#include "protocol/geo.h"

#include <cstdio>
#include <vector>

#include "platform/text.h"

namespace tolvane::protocol {
namespace {

constexpr std::size_t kFirstEntry = 5;
constexpr std::size_t kLastEntry = 15;
constexpr int kShortestKeyPart = 6;  // key parts of 5 characters or fewer are braces and short keys

std::vector<std::string_view> Entries(std::string_view body) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= body.size(); ++i) {
        if (i == body.size() || body[i] == '\n' || body[i] == '\r') {
            out.push_back(body.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

std::string Without(std::string_view text, std::string_view drop) {
    std::string out;
    for (char c : text)
        if (drop.find(c) == std::string_view::npos) out += c;
    return out;
}

// Drops one whole UTF-8 character, never half of one.
std::string DropFirstCharacter(const std::string& text) {
    if (text.empty()) return text;
    std::size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    return text.substr(n);
}

// The name without control characters (C0, DEL, C1) and without bytes that are not well-formed UTF-8
// (stray continuation bytes, cut or overlong sequences, surrogates, code points above U+10FFFF). Such a
// name would reach the labels, the state file and every request, and the server refuses it.
std::string WithoutControlsOrBadBytes(const std::string& text) {
    std::string out;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = byte(i);
        const std::size_t n = lead < 0x80                    ? 1
                              : lead >= 0xC2 && lead <= 0xDF ? 2
                              : lead >= 0xE0 && lead <= 0xEF ? 3
                              : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                             : 0;
        char32_t cp = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
        bool ok = n != 0 && i + n <= text.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            ok = (byte(i + k) & 0xC0) == 0x80;
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        ok = ok && !(n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) &&
             !(n == 4 && (cp < 0x10000 || cp > 0x10FFFF));
        if (!ok) {
            ++i;  // one bad byte dropped; what follows is read afresh
            continue;
        }
        if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp <= 0x9F)) out.append(text, i, n);
        i += n;
    }
    return out;
}

struct KeyValue {
    std::string key, value;
};

std::optional<KeyValue> ReadEntry(std::string_view entry) {
    std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view keyPart = entry.substr(0, colon);
    std::string_view rest = entry.substr(colon + 1);
    std::string_view valuePart = rest.substr(0, rest.find(':'));
    if (Utf16Length(keyPart) < kShortestKeyPart || valuePart.empty()) return std::nullopt;
    // A "|" would split the name into two fields of the state file, which joins its fields with it.
    return KeyValue{Without(keyPart, " \""),
                    WithoutControlsOrBadBytes(DropFirstCharacter(Without(valuePart, ",\"|")))};
}

std::string Degrees(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

}  // namespace

std::string GeoTemplate(std::string_view address) {
    return std::string(address) + "?latitude=|&longitude=|&localityLanguage=en";
}

std::string GeoValue(std::string_view name) {
    std::string out;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ':' || c == ',' || c == '"' || c == '\\' || u < 0x20 || u == 0x7F) continue;
        out += c;
    }
    return out;
}

std::string WriteGeoAnswer(double latitude, double longitude, const GeoNames& n) {
    // Line numbers matter: the app reads lines 5 to 15 only.
    return "{\n"
           "  \"latitude\": " +
           Degrees(latitude) +
           ",\n"
           "  \"longitude\": " +
           Degrees(longitude) +
           ",\n"
           "  \"lookupSource\": \"coordinates\",\n"
           "  \"countryCode\": \"" +
           GeoValue(n.countryCode) +
           "\",\n"
           "  \"countryName\": \"" +
           GeoValue(n.countryName) +
           "\",\n"
           "  \"city\": \"" +
           GeoValue(n.city) +
           "\",\n"
           "  \"locality\": \"" +
           GeoValue(n.locality) +
           "\"\n"
           "}";
}

std::optional<std::string> LookupAddress(std::string_view geoLoc, float latitude, float longitude) {
    auto pieces = Split(geoLoc, '|');
    if (pieces.size() < 3) return std::nullopt;
    return pieces[0] + FormatGeneral(latitude) + pieces[1] + FormatGeneral(longitude) + pieces[2];
}

GeoPlace ParseGeoReply(std::string_view body) {
    GeoPlace place;
    bool citySeen = false;
    auto entries = Entries(body);
    for (std::size_t i = kFirstEntry; i <= kLastEntry && i < entries.size(); ++i) {
        auto kv = ReadEntry(entries[i]);
        if (!kv) continue;
        if (kv->key == "countryName") place.country = kv->value;
        if (kv->key == "city" && !kv->value.empty()) {
            place.city = TrimCityName(kv->value);
            citySeen = true;
        }
        if (kv->key == "locality" && !citySeen) place.city = TrimCityName(kv->value);
    }
    return place;
}

std::string TrimCityName(std::string_view name) {
    if (name.find('(') == std::string_view::npos) return std::string(name);
    std::string joined = Without(name, " ");
    return joined.substr(0, joined.find('('));
}

}  // namespace tolvane::protocol
