// Lookups against the shipped place table and against a small made-up world whose answers are known.
#include "geocoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "table.h"

namespace tolvane::geo {
namespace {

class ShippedTable : public ::testing::Test {
   protected:
    static void SetUpTestSuite() {
        std::string error;
        geocoder_ = Geocoder::Load(Geocoder::DefaultDataPath(), &error).release();
        ASSERT_NE(geocoder_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete geocoder_;
        geocoder_ = nullptr;
    }
    static const Geocoder* geocoder_;
};
const Geocoder* ShippedTable::geocoder_ = nullptr;

struct KnownPoint {
    const char* what;
    double latitude, longitude;
    const char* countryName;
    const char* countryCode;
    const char* city;
};

TEST_F(ShippedTable, KnownPlaces) {
    const KnownPoint points[] = {
        {"Paris, by Notre-Dame", 48.8530, 2.3499, "France", "FR", "Paris"},
        {"Abidjan, Plateau", 5.3253, -4.0197, "Côte d'Ivoire", "CI", "Abidjan"},
        {"Strasbourg, a kilometre from Germany", 48.5734, 7.7521, "France", "FR", "Strasbourg"},
        {"Kehl, across the Rhine from Strasbourg", 48.5722, 7.8158, "Germany", "DE", "Kehl"},
        {"Kreuzberg, a district of Berlin", 52.4986, 13.4030, "Germany", "DE", "Berlin"},
        {"Anadyr, by the 180th meridian", 64.7337, 177.5089, "Russia", "RU", "Anadyr"},
        {"Buenos Aires", -34.6037, -58.3816, "Argentina", "AR", "Buenos Aires"},
        // Where the border data and the place table disagree about a whole area, the place table wins.
        {"Laayoune, south of the 27°40' parallel", 27.1536, -13.2033, "Western Sahara", "EH", "Laayoune"},
        {"Simferopol", 44.9521, 34.1024, "Ukraine", "UA", "Simferopol"},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        const auto place = geocoder_->Lookup(p.latitude, p.longitude);
        ASSERT_TRUE(place.has_value());
        EXPECT_EQ(place->countryName, p.countryName);
        EXPECT_EQ(place->countryCode, p.countryCode);
        EXPECT_EQ(place->city, p.city);
        EXPECT_FALSE(place->locality.empty());
    }
}

TEST_F(ShippedTable, DistrictIsLocalityAndTownIsCity) {
    const auto place = geocoder_->Lookup(52.4986, 13.4030);
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->locality, "Kreuzberg");
    EXPECT_EQ(place->city, "Berlin");
}

TEST_F(ShippedTable, OpenSeaIsInNoCountry) {
    EXPECT_FALSE(geocoder_->Lookup(30.0, -40.0).has_value());    // mid Atlantic
    EXPECT_FALSE(geocoder_->Lookup(-40.0, -130.0).has_value());  // south Pacific
    EXPECT_FALSE(geocoder_->Lookup(90.0, 0.0).has_value());      // north pole, on the edge of the range
}

TEST_F(ShippedTable, BadCoordinatesGiveNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> bad[] = {
        {nan, 2.35}, {48.85, nan}, {inf, 2.35}, {48.85, -inf}, {90.0001, 0}, {-91, 0}, {48.85, 180.5},
        {48.85, -181}, {1e300, 1e300},
    };
    for (const auto& [lat, lon] : bad) {
        SCOPED_TRACE(testing::Message() << lat << ", " << lon);
        EXPECT_FALSE(geocoder_->Lookup(lat, lon).has_value());
    }
}

// Two countries side by side, AA west of BB, whose generalised borders overlap a little.
//   AA: latitude 0..1, longitude 0..1.02       BB: latitude 0..1, longitude 1..2
PlaceTable SmallWorld() {
    auto box = [](uint16_t country, double west, double east) {
        const int32_t w = int32_t(west * 1e5), e = int32_t(east * 1e5), n = 100000;
        return BorderRing{country, {{0, w}, {0, e}, {n, e}, {n, w}}};
    };
    auto place = [](const char* name, double lat, double lon, uint32_t population, uint16_t country,
                    bool section = false) {
        return PlaceRecord{int32_t(std::lround(lat * 1e5)), int32_t(std::lround(lon * 1e5)), population, country,
                           section, name};
    };
    PlaceTable t;
    t.countries = {{"AA", "Aland"}, {"BB", "Bland"}};
    t.rings = {box(0, 0, 1.02), box(1, 1, 2)};
    t.places = {
        place("Bigtown", 0.5, 0.5, 50000, 0),     place("Village", 0.5, 0.7, 2000, 0),
        place("Farvillage", 0.05, 0.05, 1500, 0), place("Borough", 0.53, 0.42, 20000, 0, true),
        place("Islet", 0.5, -0.1, 1000, 0),       place("Bordertown", 0.5, 1.05, 80000, 1),
        place("Midtown", 0.55, 0.38, 12000, 0),  // a town nearer to Borough than Bigtown, but smaller
    };
    return t;
}

std::string WriteTemp(const std::string& bytes, const std::string& name) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tolvane-geocoder-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

TEST(SmallWorld, CountryCityAndLocality) {
    const std::string path = WriteTemp(SerializeTable(SmallWorld()), "small.tvgeo");
    std::string error;
    const auto geocoder = Geocoder::Load(path, &error);
    std::filesystem::remove(path);
    ASSERT_NE(geocoder, nullptr) << error;

    struct Case {
        const char* what;
        double latitude, longitude;
        const char* code;  // nullptr: in no country
        const char* city;
        const char* locality;
    } cases[] = {
        {"beside a village near a town", 0.5, 0.71, "AA", "Bigtown", "Village"},
        {"in a district: its larger town, not a nearer small one", 0.53, 0.421, "AA", "Bigtown", "Borough"},
        {"a village far from any town is its own city", 0.06, 0.06, "AA", "Farvillage", "Farvillage"},
        {"inside AA by the border, a BB town closer", 0.5, 0.98, "AA", "Village", "Village"},
        {"inside BB", 0.5, 1.5, "BB", "Bordertown", "Bordertown"},
        {"where the borders overlap, the nearer town decides", 0.5, 1.01, "BB", "Bordertown", "Bordertown"},
        {"just off the coast, outside every border", 0.5, -0.15, "AA", "Islet", "Islet"},
        {"far out at sea", 0.5, -1.0, nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto place = geocoder->Lookup(c.latitude, c.longitude);
        if (!c.code) {
            EXPECT_FALSE(place.has_value());
            continue;
        }
        ASSERT_TRUE(place.has_value());
        EXPECT_EQ(place->countryCode, c.code);
        EXPECT_EQ(place->countryName, c.code[0] == 'A' ? "Aland" : "Bland");
        EXPECT_EQ(place->city, c.city);
        EXPECT_EQ(place->locality, c.locality);
    }
}

}  // namespace
}  // namespace tolvane::geo
