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

// Loads the shipped table once for all tests of the suite. They can share one geocoder because
// Lookup is const and leaves nothing behind for the next test.
class ShippedTable : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        // release() hands ownership to the raw static pointer, so TearDownTestSuite has to delete
        // it.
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

// One position with its full expected answer; `what` only labels the row in a failure message.
struct KnownPoint {
    const char* what;
    double latitude, longitude;
    const char* countryName;
    const char* countryCode;
    const char* city;
};

// Compares country name, code and city in one go, mostly at spots where one of them is easy to get
// wrong. Strasbourg and Kehl, for example, are about 4.7 km apart (0.064 degrees of longitude at
// latitude 48.57) but must come out in different countries, and Kreuzberg must be answered with
// the town around it.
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
        // Has to be an ASSERT, since the lines below dereference the optional. It ends the whole
        // test, so the rows after a missing answer are not tried, whereas a wrong name lets the
        // loop go on.
        ASSERT_TRUE(place.has_value());
        EXPECT_EQ(place->countryName, p.countryName);
        EXPECT_EQ(place->countryCode, p.countryCode);
        EXPECT_EQ(place->city, p.city);
        // Only its presence is checked: the nearest small place may change with the data without
        // making the answer wrong.
        EXPECT_FALSE(place->locality.empty());
    }
}

// Landmarks and ordinary streets 2-6 km from the centres of big cities, and the real towns around them.
// A row with a `given` answer is a known miss, kept so that the table stays the record of what is
// answered: New York's boroughs are towns of a million people or more in the data, and Avellaneda has
// no population there, so it is never a city.
TEST_F(ShippedTable, CityInsideAndAroundBigCities) {
    // City names are compared byte for byte with the spelling in the table, accents included,
    // which is why "São Paulo" has its tilde while "Ciudad Nezahualcoyotl" has no accent. A new
    // row must copy the table's spelling, not the usual one.
    struct Row {
        const char* what;
        double latitude, longitude;
        const char* city;   // the right answer
        const char* given;  // nullptr, or the wrong answer given today
    } rows[] = {
        {"the Eiffel Tower", 48.8584, 2.2945, "Paris", nullptr},
        {"Montmartre, Sacré-Cœur", 48.8867, 2.3431, "Paris", nullptr},
        {"Paris 15e, rue de la Convention", 48.8462, 2.2986, "Paris", nullptr},
        {"the Arc de Triomphe", 48.8738, 2.2950, "Paris", nullptr},
        {"Place de la Nation", 48.8483, 2.3958, "Paris", nullptr},
        {"Place d'Italie", 48.8310, 2.3555, "Paris", nullptr},
        {"Buttes-Chaumont park", 48.8809, 2.3828, "Paris", nullptr},
        {"Porte de Versailles exhibition centre", 48.8323, 2.2876, "Paris", nullptr},
        {"Batignolles, Paris 17e", 48.8925, 2.3190, "Paris", nullptr},
        {"Stade de France, Saint-Denis", 48.9245, 2.3602, "Saint-Denis", nullptr},
        {"Boulogne-Billancourt town hall", 48.8356, 2.2400, "Boulogne-Billancourt", nullptr},
        {"Boulogne-Billancourt, Pont de Sèvres", 48.8290, 2.2330, "Boulogne-Billancourt", nullptr},
        {"La Défense, Grande Arche", 48.8926, 2.2361, "Puteaux", nullptr},
        {"Château de Vincennes", 48.8427, 2.4356, "Vincennes", nullptr},
        {"Montreuil town hall", 48.8623, 2.4415, "Montreuil", nullptr},
        {"Neuilly-sur-Seine town hall", 48.8846, 2.2697, "Neuilly-sur-Seine", nullptr},
        {"the Vieux-Port", 43.2965, 5.3698, "Marseille", nullptr},
        {"Notre-Dame de la Garde", 43.2840, 5.3713, "Marseille", nullptr},
        {"Stade Vélodrome", 43.2698, 5.3959, "Marseille", nullptr},
        {"Gare Saint-Charles", 43.3027, 5.3806, "Marseille", nullptr},
        {"Prado beaches", 43.2610, 5.3740, "Marseille", nullptr},
        {"Aubagne centre", 43.2923, 5.5701, "Aubagne", nullptr},
        {"Place Bellecour", 45.7578, 4.8320, "Lyon", nullptr},
        {"Fourvière basilica", 45.7623, 4.8227, "Lyon", nullptr},
        {"Part-Dieu station", 45.7606, 4.8595, "Lyon", nullptr},
        {"Tête d'Or park", 45.7772, 4.8556, "Lyon", nullptr},
        {"Croix-Rousse", 45.7745, 4.8320, "Lyon", nullptr},
        {"Villeurbanne, Gratte-Ciel", 45.7676, 4.8799, "Villeurbanne", nullptr},
        {"Vénissieux centre", 45.6973, 4.8858, "Vénissieux", nullptr},
        {"the Brandenburg Gate", 52.5163, 13.3777, "Berlin", nullptr},
        {"Kreuzberg", 52.4986, 13.4030, "Berlin", nullptr},
        {"Tempelhofer Feld", 52.4730, 13.4030, "Berlin", nullptr},
        {"Charlottenburg palace", 52.5209, 13.2957, "Berlin", nullptr},
        {"Prenzlauer Berg, Kollwitzplatz", 52.5363, 13.4174, "Berlin", nullptr},
        {"Sanssouci, Potsdam", 52.4043, 13.0386, "Potsdam", nullptr},
        {"the Tower of London", 51.5081, -0.0759, "London", nullptr},
        {"Buckingham Palace", 51.5014, -0.1419, "London", nullptr},
        {"Camden Town", 51.5390, -0.1426, "London", nullptr},
        {"Canary Wharf", 51.5054, -0.0235, "London", nullptr},
        {"Brixton", 51.4613, -0.1156, "London", nullptr},
        {"Hyde Park", 51.5073, -0.1657, "London", nullptr},
        {"Puerta del Sol", 40.4169, -3.7035, "Madrid", nullptr},
        {"Santiago Bernabéu stadium", 40.4531, -3.6883, "Madrid", nullptr},
        {"Retiro park", 40.4153, -3.6845, "Madrid", nullptr},
        {"Casa de Campo", 40.4190, -3.7500, "Madrid", nullptr},
        {"Carabanchel", 40.3900, -3.7200, "Madrid", nullptr},
        {"Getafe centre", 40.3057, -3.7329, "Getafe", nullptr},
        {"the Colosseum", 41.8902, 12.4922, "Rome", nullptr},
        {"Trastevere", 41.8897, 12.4695, "Rome", nullptr},
        {"Termini station", 41.9010, 12.5016, "Rome", nullptr},
        {"Stadio Olimpico area, Flaminio", 41.9225, 12.4695, "Rome", nullptr},
        {"St Peter's Basilica", 41.9022, 12.4539, "Vatican City", nullptr},
        {"the Empire State Building", 40.7484, -73.9857, "New York City", nullptr},
        {"Central Park", 40.7740, -73.9712, "New York City", "Manhattan"},
        {"Times Square", 40.7580, -73.9855, "New York City", nullptr},
        {"DUMBO, Brooklyn", 40.7033, -73.9881, "New York City", nullptr},
        {"Williamsburg, Brooklyn", 40.7081, -73.9571, "New York City", nullptr},
        {"Long Island City, Queens", 40.7447, -73.9485, "New York City", nullptr},
        {"Journal Square, Jersey City", 40.7328, -74.0636, "Jersey City", nullptr},
        {"Hoboken", 40.7440, -74.0324, "Hoboken", nullptr},
        {"the Zócalo", 19.4326, -99.1332, "Mexico City", nullptr},
        {"Chapultepec castle", 19.4204, -99.1819, "Mexico City", nullptr},
        {"Paseo de la Reforma, Angel of Independence", 19.4270, -99.1677, "Mexico City", nullptr},
        {"Condesa", 19.4120, -99.1700, "Mexico City", nullptr},
        {"Nezahualcóyotl", 19.4006, -99.0148, "Ciudad Nezahualcoyotl", nullptr},
        {"Avenida Paulista", -23.5614, -46.6559, "São Paulo", nullptr},
        {"Ibirapuera park", -23.5874, -46.6576, "São Paulo", nullptr},
        {"Luz station", -23.5343, -46.6354, "São Paulo", nullptr},
        {"Pinheiros", -23.5666, -46.6930, "São Paulo", nullptr},
        {"Guarulhos centre", -23.4628, -46.5333, "Guarulhos", nullptr},
        {"Osasco centre", -23.5325, -46.7917, "Osasco", nullptr},
        {"the Obelisco", -34.6037, -58.3816, "Buenos Aires", nullptr},
        {"Recoleta cemetery", -34.5875, -58.3934, "Buenos Aires", nullptr},
        {"La Boca, Caminito", -34.6394, -58.3628, "Buenos Aires", nullptr},
        {"Palermo, Plaza Italia", -34.5811, -58.4210, "Buenos Aires", nullptr},
        {"Avellaneda centre", -34.6625, -58.3653, "Avellaneda", "Buenos Aires"},
        {"Tokyo Tower", 35.6586, 139.7454, "Tokyo", nullptr},
        {"Shibuya crossing", 35.6595, 139.7005, "Tokyo", nullptr},
        {"the Imperial Palace", 35.6852, 139.7528, "Tokyo", nullptr},
        {"Asakusa, Sensō-ji", 35.7148, 139.7967, "Tokyo", nullptr},
        {"Ikebukuro", 35.7295, 139.7109, "Tokyo", nullptr},
        {"Kawasaki station", 35.5313, 139.6970, "Kawasaki", nullptr},
        {"Gyeongbokgung palace", 37.5796, 126.9770, "Seoul", nullptr},
        {"Namsan tower", 37.5512, 126.9882, "Seoul", nullptr},
        {"Yeouido", 37.5219, 126.9245, "Seoul", nullptr},
        {"Dongdaemun", 37.5663, 127.0092, "Seoul", nullptr},
        {"Bucheon", 37.5035, 126.7660, "Bucheon-si", nullptr},
        {"the Opera House", -33.8568, 151.2153, "Sydney", nullptr},
        {"Darling Harbour", -33.8748, 151.1987, "Sydney", nullptr},
        {"Sydney Cricket Ground", -33.8917, 151.2247, "Sydney", nullptr},
        {"Parramatta", -33.8150, 151.0011, "Parramatta", nullptr},
        {"Red Square", 55.7539, 37.6208, "Moscow", nullptr},
        {"Gorky Park", 55.7298, 37.6010, "Moscow", nullptr},
        {"Luzhniki stadium", 55.7158, 37.5537, "Moscow", nullptr},
        {"Arbat, Presnensky", 55.7600, 37.5800, "Moscow", nullptr},
        {"Tahrir Square", 30.0444, 31.2357, "Cairo", nullptr},
        {"Cairo Tower, Zamalek", 30.0459, 31.2243, "Cairo", nullptr},
        {"the Citadel", 30.0287, 31.2599, "Cairo", nullptr},
        {"the Giza pyramids", 29.9792, 31.1342, "Giza", nullptr},
        {"Levallois-Perret town hall", 48.8950, 2.2875, "Levallois-Perret", nullptr},
        {"Issy-les-Moulineaux town hall", 48.8240, 2.2735, "Issy-les-Moulineaux", nullptr},
        {"Ivry-sur-Seine town hall", 48.8129, 2.3847, "Ivry-sur-Seine", nullptr},
        {"Courbevoie station", 48.8977, 2.2545, "Courbevoie", nullptr},
        {"Alexanderplatz", 52.5219, 13.4132, "Berlin", nullptr},
        {"the Olympic Park, Stratford", 51.5383, -0.0166, "London", nullptr},
        {"Alcorcón centre", 40.3458, -3.8249, "Alcorcón", nullptr},
        {"Yankee Stadium, the Bronx", 40.8296, -73.9262, "New York City", "The Bronx"},
        {"Naucalpan centre", 19.4785, -99.2396, "Naucalpan de Juárez", nullptr},
        {"Santo André centre", -23.6639, -46.5383, "Santo André", nullptr},
        {"Yokohama station", 35.4658, 139.6223, "Yokohama", nullptr},
        {"Bondi Beach", -33.8908, 151.2743, "Sydney", nullptr},
        {"Lyubertsy centre", 55.6783, 37.8934, "Lyubertsy", nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const auto place = geocoder_->Lookup(r.latitude, r.longitude);
        ASSERT_TRUE(place.has_value());
        // A known miss is held to its wrong answer: Central Park passes with "Manhattan" and would
        // fail with "New York City". When a change in the data or the lookup cures such a row, the
        // test fails and `given` has to go back to nullptr.
        EXPECT_EQ(place->city, r.given ? r.given : r.city);
    }
}

// Uses the Kreuzberg position from the tables above, this time to pin down both levels: the
// district must survive as the locality while the city is the town it belongs to.
TEST_F(ShippedTable, DistrictIsLocalityAndTownIsCity) {
    const auto place = geocoder_->Lookup(52.4986, 13.4030);
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->locality, "Kreuzberg");
    EXPECT_EQ(place->city, "Berlin");
}

// All three positions are valid coordinates, so an empty answer must come from the distance to any
// country and not from the range check. The pole at exactly 90.0 is the counterpart of 90.0001 in
// the next test.
TEST_F(ShippedTable, OpenSeaIsInNoCountry) {
    EXPECT_FALSE(geocoder_->Lookup(30.0, -40.0).has_value());    // mid Atlantic
    EXPECT_FALSE(geocoder_->Lookup(-40.0, -130.0).has_value());  // south Pacific
    EXPECT_FALSE(geocoder_->Lookup(90.0, 0.0).has_value());      // north pole, on the edge of the range
}

// Each row spoils at least one coordinate. NaN needs its own rows because every ordering
// comparison with it is false, so a check that only asks "too small or too large?" would let it
// through. 90.0001 and 180.5 lie just past the limits, and 1e300 is finite but far beyond any
// integer type a coordinate might be converted to.
TEST_F(ShippedTable, BadCoordinatesGiveNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> bad[] = {
        {nan, 2.35}, {48.85, nan},   {inf, 2.35},   {48.85, -inf},  {90.0001, 0},
        {-91, 0},    {48.85, 180.5}, {48.85, -181}, {1e300, 1e300},
    };
    for (const auto& [lat, lon] : bad) {
        SCOPED_TRACE(testing::Message() << lat << ", " << lon);
        EXPECT_FALSE(geocoder_->Lookup(lat, lon).has_value());
    }
}

// Two countries side by side, AA west of BB, whose generalised borders overlap a little.
//   AA: latitude 0..1, longitude 0..1.02       BB: latitude 0..1, longitude 1..2
PlaceTable SmallWorld() {
    // A ring one degree high, from the equator to n = 100000 units, with its sides at the given
    // longitudes in degrees. The first corner is not repeated at the end, as the ring format wants
    // it.
    auto box = [](uint16_t country, double west, double east) {
        const int32_t w = int32_t(west * 1e5), e = int32_t(east * 1e5), n = 100000;
        return BorderRing{country, {{0, w}, {0, e}, {n, e}, {n, w}}};
    };
    auto place = [](const char* name, double lat, double lon, uint32_t population, uint16_t country,
                    bool section = false) {
        // Filled by position, so the order must follow the fields of PlaceRecord. The region is
        // left out and stays 0, unknown, for all places of this world. Coordinates are rounded
        // because a product such as degrees times 1e5 can land just below the whole number, and a
        // plain cast would then lose a unit.
        return PlaceRecord{int32_t(std::lround(lat * 1e5)),
                           int32_t(std::lround(lon * 1e5)),
                           population,
                           country,
                           section,
                           name};
    };
    PlaceTable t;
    t.countries = {{"AA", "Aland"}, {"BB", "Bland"}};
    // The strip from longitude 1 to 1.02 lies in both boxes, which gives the cases below a
    // position that the borders alone cannot assign.
    t.rings = {box(0, 0, 1.02), box(1, 1, 2)};
    // Near the equator 0.01 degree is about 1.1 km in both directions, so distances can be read
    // off the coordinates. Islet belongs to AA but lies west of its border, for the case of a
    // position off the coast.
    t.places = {
        place("Bigtown", 0.5, 0.5, 50000, 0),     place("Village", 0.5, 0.7, 2000, 0),
        place("Farvillage", 0.05, 0.05, 1500, 0), place("Borough", 0.53, 0.42, 20000, 0, true),
        place("Islet", 0.5, -0.1, 1000, 0),       place("Bordertown", 0.5, 1.05, 80000, 1),
        place("Midtown", 0.55, 0.38, 12000, 0),  // a town nearer to Borough than Bigtown, but smaller
    };
    return t;
}

// Returns the path of a new file that the caller must remove. The process id keeps test processes
// running side by side from overwriting each other's files; within one process the name has to
// differ.
std::string WriteTemp(const std::string& bytes, const std::string& name) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tolvane-geocoder-" + std::to_string(::getpid()) + "-" + name);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anyone opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// Sends the made-up world through the real file format, so the encoder, the decoder and Load are
// exercised together before the first lookup.
TEST(SmallWorld, CountryCityAndLocality) {
    const std::string path = WriteTemp(SerializeTable(SmallWorld()), "small.tvgeo");
    std::string error;
    const auto geocoder = Geocoder::Load(path, &error);
    // Removed before the ASSERT, so that a failed load leaves no file behind. The lookups below
    // therefore also show that a loaded geocoder no longer needs its file.
    std::filesystem::remove(path);
    ASSERT_NE(geocoder, nullptr) << error;

    // Village is the locality in two rows but has two different cities. From 0.71 Bigtown is 0.21
    // degrees away, about 23 km, and gives the city; from 0.98 it is 0.48 degrees away, about 53
    // km, and Village stands for itself. In the district row Midtown is about 5 km from Borough
    // and Bigtown about 9.5 km, but Midtown's 12000 people are fewer than Borough's 20000, so
    // Bigtown must win.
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
        // A row without a code expects no answer at all, so it must leave before the optional is
        // dereferenced.
        if (!c.code) {
            EXPECT_FALSE(place.has_value());
            continue;
        }
        ASSERT_TRUE(place.has_value());
        EXPECT_EQ(place->countryCode, c.code);
        // The name follows from the first letter of the code, which is enough as long as this
        // world has just these two countries.
        EXPECT_EQ(place->countryName, c.code[0] == 'A' ? "Aland" : "Bland");
        EXPECT_EQ(place->city, c.city);
        EXPECT_EQ(place->locality, c.locality);
    }
}

// One country around a city of four million (territory radius 10 km) at 0.3, 0.3; 0.01 degree is 1.1 km.
TEST(CityWorld, TerritoryDistrictsAndNeighbours) {
    // Unlike the helper of the small world, this one sets the region, because one case depends on
    // a region boundary; the country is fixed at index 0.
    auto place = [](const char* name, double lat, double lon, uint32_t population, uint16_t region,
                    bool section = false) {
        return PlaceRecord{int32_t(std::lround(lat * 1e5)),
                           int32_t(std::lround(lon * 1e5)),
                           population,
                           0,
                           section,
                           name,
                           region};
    };
    PlaceTable t;
    t.countries = {{"CC", "Cland"}};
    // A square of one degree that contains all the places and all the positions asked for, so the
    // country is never in doubt and the cases test the choice of city alone.
    t.rings = {BorderRing{0, {{0, 0}, {0, 100000}, {100000, 100000}, {100000, 0}}}};
    // The populations decide the outcome as much as the positions do, so changing either can turn
    // a case around. Suburb has a hundredth of the city's people and a tenth of its radius, 1 km
    // against 10 km. The two sections carry the name of the city in front of their own, which the
    // far district relies on.
    t.places = {
        place("Metropolis", 0.3, 0.3, 4000000, 1),
        place("Suburb", 0.3, 0.37, 40000, 1),       // a real town 7.8 km out, radius 1 km
        place("Acrossriver", 0.36, 0.3, 30000, 2),  // 6.7 km out, in another region
        place("Hamlet", 0.3, 0.355, 1200, 1),       // a village between the city and Suburb
        place("Metropolis 02", 0.27, 0.3, 30000, 1, true),
        place("Metropolis Outer", 0.3, 0.2, 20000, 1, true),  // 11 km out, outside the city's radius
        place("Edgeville", 0.3, 0.17, 25000, 1),              // nearer to Metropolis Outer than the city is
        place("Backwater", 0.8, 0.8, 3000, 1),
        place("Farmtown", 0.83, 0.8, 11000, 1),
    };
    const std::string path = WriteTemp(SerializeTable(t), "city.tvgeo");
    std::string error;
    const auto geocoder = Geocoder::Load(path, &error);
    std::filesystem::remove(path);
    ASSERT_NE(geocoder, nullptr) << error;

    // Depth here means distance divided by radius. At 0.356 the city's centre is 6.2 km away, 0.62
    // of its radius, while Suburb's is 1.6 km away, outside its 1 km, so the city wins although
    // Suburb is nearer. At 0.366 the figures are 0.73 and 0.44, and Suburb wins. At 0.4 the city
    // is 11.1 km away, past its radius, and the nearest town is left.
    struct Case {
        const char* what;
        double latitude, longitude;
        const char* city;
        const char* locality;
    } cases[] = {
        {"nearer to Suburb's centre, but deeper in the city", 0.3, 0.356, "Metropolis", "Hamlet"},
        {"close to Suburb's centre", 0.3, 0.366, "Suburb", "Suburb"},
        {"past Suburb, beyond the city's radius: the nearest town", 0.3, 0.4, "Suburb", "Suburb"},
        {"in the other region: its town, though deeper in the city", 0.355, 0.3, "Acrossriver",
         "Acrossriver"},
        {"in a numbered district", 0.27, 0.301, "Metropolis", "Metropolis 02"},
        {"in a far district, named after its city", 0.3, 0.201, "Metropolis", "Metropolis Outer"},
        {"a town's own centre", 0.3, 0.17, "Edgeville", "Edgeville"},
        {"a village far from any big city: its nearest town", 0.8, 0.801, "Farmtown", "Backwater"},
    };
    // The far district tests the name against the distance: at 0.201 Edgeville is about 3.4 km
    // away and Metropolis 11 km, beyond its radius, yet the answer must be Metropolis. Edgeville's
    // own centre is asked as well, to show that the district does not pull its neighbour into the
    // city.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = geocoder->Lookup(c.latitude, c.longitude);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->city, c.city);
        // Checked beside the city because the two are chosen separately: in the first case the
        // locality is Hamlet, a village of 1200, while the city is Metropolis.
        EXPECT_EQ(found->locality, c.locality);
    }
}

}  // namespace
}  // namespace tolvane::geo
