/*
 * Turns the bytes of a place table into records and back. Reading loads the file into one buffer,
 * checks the header, the exact size and the checksum, and then decodes the sections in file order,
 * while a second cursor takes the names from the end of the buffer. The records are handed over in
 * one move after the last check, so a refused file leaves the caller's table as it was. Writing
 * lays out the same sections in the same order and puts the header in front once the body, and
 * with it the checksum, is complete.
 */
#include "table.h"

#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace tolvane::geo {
namespace {

constexpr char kMagic[8] = {'T', 'V', 'G', 'E', 'O', '\0', '\1', '\0'};
constexpr uint32_t kVersion = 2;
constexpr size_t kHeaderSize = 40;
constexpr uint64_t kCountrySize = 4, kPlaceSize = 18, kRingSize = 8, kVertexSize = 8;
constexpr int32_t kMaxLatitude = 90 * 100000, kMaxLongitude = 180 * 100000;
// Far above any real table, low enough that a damaged count cannot make us reserve gigabytes.
constexpr uint64_t kMaxFileSize = 1ull << 30;

// Built byte by byte, so the result depends neither on the byte order of the machine nor on the
// alignment of p. The caller must have made sure that four bytes are there.
uint32_t U32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
int32_t I32(const unsigned char* p) { return int32_t(U32(p)); }

void PutU32(std::string* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(char((v >> (8 * i)) & 0xff));
}
void PutU16(std::string* out, uint16_t v) {
    out->push_back(char(v & 0xff));
    out->push_back(char(v >> 8));
}

// Well-formed UTF-8 without control characters: names go into text replies line by line.
bool IsCleanText(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        if (c < 0x20 || c == 0x7f) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Continuation bytes that must follow the lead byte. Starting at 0xc2 leaves 0 for stray
        // continuation bytes and for 0xc0 and 0xc1, which could only begin overlong forms. The
        // length test below then catches a sequence cut off by the end of the name.
        size_t extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc2 ? 1 : 0;
        if (extra == 0 || c > 0xf4 || i + extra >= s.size()) return false;
        // Keeps the payload bits of the lead byte: five, four or three of them for one, two or
        // three continuation bytes. For "ô", bytes c3 b4, this gives 3, and the loop makes it 3 *
        // 64 + 0x34 = 0xf4.
        uint32_t cp = c & (0x3f >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char d = s[i + k];
            if ((d & 0xc0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3f);
        }
        // A character has one valid spelling: a longer form of a smaller code point is refused, as
        // are surrogates and values past the end of Unicode. The two-byte case needs no test,
        // since its lead byte already rules out overlong forms.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10ffff)) ||
            (cp >= 0xd800 && cp <= 0xdfff)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = "damaged place table: " + why;
    return false;
}

}  // namespace

uint32_t Crc32(std::string_view bytes) {
    // Built on the first call and shared by later ones; the language makes this initialisation
    // happen once even when threads race for it. Entry i is the effect of eight single-bit steps
    // on the byte i, lowest bit first.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

bool ParseTable(std::string_view bytes, PlaceTable* table, std::string* error) {
    if (bytes.size() < kHeaderSize) return Fail(error, "shorter than its header");
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return Fail(error, "not a place table");
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    if (U32(h + 8) != kVersion) return Fail(error, "unknown version " + std::to_string(U32(h + 8)));
    if (U32(h + 36) != 0) return Fail(error, "reserved header field set");
    // Widened to 64 bits before any arithmetic: the counts are 32-bit values from the file, and
    // their products with the record sizes could wrap around in 32 bits and match the real size by
    // accident.
    const uint64_t countries = U32(h + 12), places = U32(h + 16), rings = U32(h + 20), vertices = U32(h + 24),
                   nameBytes = U32(h + 28);
    const uint32_t crc = U32(h + 32);
    const uint64_t expected = kHeaderSize + countries * kCountrySize + places * kPlaceSize +
                              rings * kRingSize + vertices * kVertexSize + nameBytes;
    // Everything after this relies on the exact match: the fixed-size sections are known to lie
    // within the buffer, so the loops over them need no end check, and no count can ask for more
    // records than the file has bytes for.
    if (expected != bytes.size()) {
        return Fail(error, "size " + std::to_string(bytes.size()) + " bytes, header says " +
                               std::to_string(expected));
    }
    // The sum covers only what follows the header; the header's own fields are held in check by
    // the comparisons around this line.
    if (Crc32(bytes.substr(kHeaderSize)) != crc) return Fail(error, "checksum mismatch");
    if (countries == 0 || countries > 0xffff) return Fail(error, "bad country count");
    if (places == 0) return Fail(error, "no places");

    PlaceTable t;
    const unsigned char* p = h + kHeaderSize;
    const char* names = bytes.data() + (bytes.size() - nameBytes);
    uint64_t nameUsed = 0;
    // Takes the next name from the shared name block, so calls must come in file order, countries
    // before places. nameUsed never passes nameBytes, which keeps the subtraction from wrapping.
    // An empty name is refused.
    auto takeName = [&](uint64_t length, std::string* out) {
        if (length == 0 || length > nameBytes - nameUsed) return false;
        std::string_view name(names + nameUsed, length);
        if (!IsCleanText(name)) return false;
        out->assign(name);
        nameUsed += length;
        return true;
    };

    t.countries.resize(countries);
    for (auto& c : t.countries) {
        if (p[0] < 'A' || p[0] > 'Z' || p[1] < 'A' || p[1] > 'Z') return Fail(error, "bad country code");
        c.code.assign(reinterpret_cast<const char*>(p), 2);
        if (!takeName(U16(p + 2), &c.name)) return Fail(error, "bad name of country " + c.code);
        p += kCountrySize;
    }
    t.places.resize(places);
    for (auto& pl : t.places) {
        pl.latitude = I32(p);
        pl.longitude = I32(p + 4);
        pl.population = U32(p + 8);
        pl.country = U16(p + 12);
        if (pl.latitude < -kMaxLatitude || pl.latitude > kMaxLatitude || pl.longitude < -kMaxLongitude ||
            pl.longitude > kMaxLongitude) {
            return Fail(error, "place outside the globe");
        }
        if (pl.country >= countries) return Fail(error, "place of an unknown country");
        pl.region = U16(p + 14);
        if (p[16] > 1) return Fail(error, "unknown kind of place");
        pl.section = p[16] == 1;
        if (!takeName(p[17], &pl.name)) return Fail(error, "bad place name");
        p += kPlaceSize;
    }
    // A leftover means that the lengths and the name block disagree, even if each name looked fine
    // by itself.
    if (nameUsed != nameBytes) return Fail(error, "names do not add up");

    // Two cursors from here on: p walks the ring records, while v starts behind the last of them
    // and walks the vertices, which are stored ring after ring.
    const unsigned char* v = p + rings * kRingSize;
    uint64_t vertexUsed = 0;
    t.rings.resize(rings);
    for (auto& r : t.rings) {
        const uint32_t country = U32(p), count = U32(p + 4);
        if (country >= countries) return Fail(error, "border of an unknown country");
        // Compared with what is left, not with the total, so that v cannot run out of the vertex
        // section into the names.
        if (count < 3 || count > vertices - vertexUsed) return Fail(error, "bad border ring");
        r.country = uint16_t(country);
        r.vertices.resize(count);
        for (auto& x : r.vertices) {
            x.latitude = I32(v);
            x.longitude = I32(v + 4);
            if (x.latitude < -kMaxLatitude || x.latitude > kMaxLatitude || x.longitude < -kMaxLongitude ||
                x.longitude > kMaxLongitude) {
                return Fail(error, "border point outside the globe");
            }
            v += kVertexSize;
        }
        vertexUsed += count;
        p += kRingSize;
    }
    if (vertexUsed != vertices) return Fail(error, "border points do not add up");

    *table = std::move(t);
    return true;
}

bool ReadTableFile(const std::string& path, PlaceTable* table, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open place table " + path;
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure. The limit is tested before the buffer is allocated.
    if (size < 0 || uint64_t(size) > kMaxFileSize) {
        if (error) *error = "cannot read place table " + path;
        return false;
    }
    in.seekg(0);
    std::string bytes(size_t(size), '\0');
    if (!in.read(bytes.data(), size)) {
        if (error) *error = "cannot read place table " + path;
        return false;
    }
    if (!ParseTable(bytes, table, error)) {
        if (error) *error += " (" + path + ")";
        return false;
    }
    return true;
}

// The length checks come first because the casts further down would silently cut a longer name's
// length, for example 256 to 0 in the one-byte field of a place. Coordinates and indices are
// written as they are; ParseTable is where they are checked.
std::string SerializeTable(const PlaceTable& table) {
    for (const auto& c : table.countries) {
        if (c.code.size() != 2 || c.name.size() > 0xffff) throw std::length_error("country not encodable");
    }
    for (const auto& p : table.places) {
        if (p.name.size() > 0xff) throw std::length_error("place name longer than 255 bytes");
    }
    std::string body, names;
    for (const auto& c : table.countries) {
        body.append(c.code, 0, 2);
        PutU16(&body, uint16_t(c.name.size()));
        names += c.name;
    }
    for (const auto& p : table.places) {
        PutU32(&body, uint32_t(p.latitude));
        PutU32(&body, uint32_t(p.longitude));
        PutU32(&body, p.population);
        PutU16(&body, p.country);
        PutU16(&body, p.region);
        body.push_back(char(p.section ? 1 : 0));
        body.push_back(char(uint8_t(p.name.size())));
        names += p.name;
    }
    uint32_t vertexCount = 0;
    for (const auto& r : table.rings) {
        PutU32(&body, r.country);
        PutU32(&body, uint32_t(r.vertices.size()));
        vertexCount += uint32_t(r.vertices.size());
    }
    // Needs a second pass over the rings, since the file holds all ring records before the first
    // vertex.
    for (const auto& r : table.rings) {
        for (const auto& v : r.vertices) {
            PutU32(&body, uint32_t(v.latitude));
            PutU32(&body, uint32_t(v.longitude));
        }
    }
    // The names must be in place before the checksum is taken, because it covers them too.
    body += names;

    std::string out(kMagic, sizeof kMagic);
    PutU32(&out, kVersion);
    PutU32(&out, uint32_t(table.countries.size()));
    PutU32(&out, uint32_t(table.places.size()));
    PutU32(&out, uint32_t(table.rings.size()));
    PutU32(&out, vertexCount);
    PutU32(&out, uint32_t(names.size()));
    PutU32(&out, Crc32(body));
    PutU32(&out, 0);
    return out + body;
}

}  // namespace tolvane::geo
