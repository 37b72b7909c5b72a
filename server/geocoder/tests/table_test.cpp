// Damaged, truncated and hostile place tables must be refused with a reason, never crash the loader.
#include "table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "geocoder.h"

namespace tolvane::geo {
namespace {

// Coordinates are degrees times 100000, so 4885341 is 48.85341 north. A place's fourth value is an
// index into countries: 0 is France, 1 is Côte d'Ivoire. The byte offsets used further down depend
// on these counts.
PlaceTable Tiny() {
    PlaceTable t;
    t.countries = {{"FR", "France"}, {"CI", "Côte d'Ivoire"}};
    t.places = {{4885341, 234880, 2138551, 0, false, "Paris"},
                {535444, -400167, 3677115, 1, false, "Abidjan"}};
    t.rings = {{0, {{4800000, 200000}, {4800000, 300000}, {4900000, 300000}, {4900000, 200000}}}};
    return t;
}

// Overwrites four bytes in place, lowest first: 9000001, which is 0x895441, becomes 41 54 89 00.
// The string must already reach at + 3.
void PutU32(std::string* bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = char((v >> (8 * i)) & 0xff);
}

// Recomputes the checksum so that a change reaches the checks behind it.
void Reseal(std::string* bytes) { PutU32(bytes, 32, Crc32(std::string_view(*bytes).substr(40))); }

// The process id in the path keeps test processes that run side by side from overwriting each
// other's file.
class DamagedTable : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = (std::filesystem::temp_directory_path() /
                 ("tolvane-geocoder-" + std::to_string(::getpid()) + "-damaged.tvgeo"))
                    .string();
    }
    void TearDown() override { std::filesystem::remove(path_); }

    // Loads bytes through the public entry point: must fail with a message.
    void ExpectRefused(const std::string& bytes, const std::string& what) {
        SCOPED_TRACE(what);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load reads it.
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
        std::string error;
        EXPECT_EQ(Geocoder::Load(path_, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }

    std::string path_;
};

// Shows that the undamaged table loads, so that a refusal in the other tests comes from the damage
// and not from Tiny.
TEST_F(DamagedTable, IntactTableRoundTrips) {
    const std::string bytes = SerializeTable(Tiny());
    PlaceTable back;
    std::string error;
    ASSERT_TRUE(ParseTable(bytes, &back, &error)) << error;
    ASSERT_EQ(back.places.size(), 2u);
    EXPECT_EQ(back.places[1].name, "Abidjan");
    EXPECT_EQ(back.places[1].longitude, -400167);
    EXPECT_EQ(back.countries[1].name, "Côte d'Ivoire");
    ASSERT_EQ(back.rings.size(), 1u);
    EXPECT_EQ(back.rings[0].vertices[2].latitude, 4900000);

    std::ofstream(path_, std::ios::binary) << bytes;
    auto geocoder = Geocoder::Load(path_, &error);
    ASSERT_NE(geocoder, nullptr) << error;
    // The point lies outside the only ring, 48 to 49 north and 2 to 3 east, and about 0.05 degrees
    // from Abidjan.
    EXPECT_EQ(geocoder->Lookup(5.3, -4.0)->countryName, "Côte d'Ivoire");
}

TEST_F(DamagedTable, MissingOrCutShort) {
    std::string error = "untouched";
    EXPECT_EQ(Geocoder::Load(path_ + ".absent", &error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

    const std::string bytes = SerializeTable(Tiny());
    // 39 is one byte short of the 40-byte header, 40 is a header with no body, and 60 ends inside
    // the first place record, which spans bytes 48 to 65.
    for (size_t size :
         {size_t(0), size_t(7), size_t(39), size_t(40), size_t(60), bytes.size() / 2, bytes.size() - 1}) {
        ExpectRefused(bytes.substr(0, size), "cut to " + std::to_string(size) + " bytes");
    }
    ExpectRefused(bytes + "x", "one byte too many");
}

TEST_F(DamagedTable, CorruptedBytes) {
    const std::string good = SerializeTable(Tiny());
    // Any single changed byte is caught: in the header by its own checks, in the body by the checksum.
    for (size_t at = 0; at < good.size(); ++at) {
        std::string bad = good;
        // XOR with a nonzero value changes the byte whatever it held; a fixed value could equal it
        // and test nothing.
        bad[at] = char(bad[at] ^ 0x5a);
        ExpectRefused(bad, "byte " + std::to_string(at) + " changed");
    }
}

TEST_F(DamagedTable, ContentsOutOfPlaceDespiteGoodChecksum) {
    const std::string good = SerializeTable(Tiny());
    // The body begins at 40 with two countries of 4 bytes, so places start at 48, and two records
    // of 18 bytes put the rings at 84. Both offsets move if Tiny gains a country, the second also
    // with a place.
    const size_t places = 40 + 2 * 4, rings = places + 2 * 18;
    // The edits at 8, 16 and 24 fall in the header, which the checksum does not cover. In the last
    // case 0xc3 opens a two-byte character with nothing after it.
    const std::pair<const char*, std::function<void(std::string*)>> damages[] = {
        {"unknown version", [](std::string* b) { PutU32(b, 8, 1); }},
        {"place count larger, size unchanged", [](std::string* b) { PutU32(b, 16, 3); }},
        {"huge counts that overflow nothing", [](std::string* b) { PutU32(b, 24, 0xffffffffu); }},
        {"country code not letters", [](std::string* b) { (*b)[40] = '1'; }},
        {"latitude past the pole", [&](std::string* b) { PutU32(b, places, 9000001); }},
        {"longitude past 180", [&](std::string* b) { PutU32(b, places + 4, uint32_t(-18000001)); }},
        {"place of country 7 of 2", [&](std::string* b) { (*b)[places + 12] = 7; }},
        {"unknown kind of place", [&](std::string* b) { (*b)[places + 16] = 3; }},
        {"place name running past the names", [&](std::string* b) { (*b)[places + 17] = char(200); }},
        {"empty place name", [&](std::string* b) { (*b)[places + 17] = 0; }},
        {"border of country 9", [&](std::string* b) { PutU32(b, rings, 9); }},
        {"border ring of two points", [&](std::string* b) { PutU32(b, rings + 4, 2); }},
        {"border ring longer than the points", [&](std::string* b) { PutU32(b, rings + 4, 5); }},
        {"control character in a name", [](std::string* b) { (*b)[b->size() - 1] = '\n'; }},
        {"broken UTF-8 in a name", [](std::string* b) { (*b)[b->size() - 1] = char(0xc3); }},
    };
    for (const auto& [what, damage] : damages) {
        std::string bad = good;
        damage(&bad);
        Reseal(&bad);
        ExpectRefused(bad, what);
    }
}

}  // namespace
}  // namespace tolvane::geo
