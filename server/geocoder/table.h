// The place table file: what make-data writes and the geocoder reads.
//
// Layout, little-endian, no padding:
//   header (40 bytes): magic "TVGEO\0\1\0", u32 version (2), u32 country count, u32 place count,
//                      u32 ring count, u32 vertex count, u32 name bytes, u32 CRC-32 of everything after
//                      the header, u32 zero
//   countries: per country  char code[2], u16 name length
//   places:    per place    i32 latitude, i32 longitude (1e-5 degree), u32 population,
//                           u16 country index, u16 region (first-level division within the country, 1 and
//                           up; 0 unknown), u8 kind (0 town, 1 section of a larger town), u8 name length
//   rings:     per ring     u32 country index, u32 vertex count (border rings, holes included; even-odd)
//   vertices:  per vertex   i32 latitude, i32 longitude (1e-5 degree), ring after ring
//   names:     UTF-8, the country names in order, then the place names in order
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::geo {

inline constexpr double kUnitsPerDegree = 1e5;

struct CountryRecord {
    std::string code;  // two capital letters
    std::string name;
};

struct PlaceRecord {
    int32_t latitude = 0;   // 1e-5 degree
    int32_t longitude = 0;  // 1e-5 degree
    uint32_t population = 0;
    uint16_t country = 0;  // index into PlaceTable::countries
    bool section = false;  // a district of a larger town, never a city of its own
    std::string name;
    uint16_t region = 0;  // first-level division (state, province) within the country; 0 unknown
};

struct Vertex {
    int32_t latitude = 0;   // 1e-5 degree
    int32_t longitude = 0;  // 1e-5 degree
};

struct BorderRing {
    uint16_t country = 0;          // index into PlaceTable::countries
    std::vector<Vertex> vertices;  // at least three, the closing vertex not repeated
};

struct PlaceTable {
    std::vector<CountryRecord> countries;
    std::vector<PlaceRecord> places;
    std::vector<BorderRing> rings;
};

// Decodes a whole file. Every count, size, index, coordinate and name is checked, so a damaged or
// hostile file yields false with a reason in *error, never a crash or a half-filled table.
bool ParseTable(std::string_view bytes, PlaceTable* table, std::string* error);

// Reads and decodes the file at path; false with a reason when it cannot be read or is damaged.
bool ReadTableFile(const std::string& path, PlaceTable* table, std::string* error);

// Encodes a table in the file layout (used to derive test tables; make-data writes the shipped one).
// Throws std::length_error for a name too long for its length field.
std::string SerializeTable(const PlaceTable& table);

uint32_t Crc32(std::string_view bytes);

}  // namespace tolvane::geo
