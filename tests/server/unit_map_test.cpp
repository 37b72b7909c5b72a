// The dashboard's map and card from a small place table: the projection keeps the country's shape, the
// outline loses only what does not show, a town is found by name, circles have areas in proportion to the
// figures and only for the cities published and placed, names are escaped, and the card renders.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "routes/card.h"
#include "routes/country_map.h"

namespace tolvane::server {
namespace {

geo::Vertex At(double lat, double lon) {
    return {static_cast<int32_t>(std::lround(lat * geo::kUnitsPerDegree)),
            static_cast<int32_t>(std::lround(lon * geo::kUnitsPerDegree))};
}

// A square from (lat0, lon0) of `side` degrees, with many points along each edge.
geo::BorderRing Square(uint16_t country, double lat0, double lon0, double side, int perEdge = 200) {
    geo::BorderRing ring{country, {}};
    const double corners[5][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int e = 0; e < 4; ++e)
        for (int i = 0; i < perEdge; ++i) {
            const double f = double(i) / perEdge;
            ring.vertices.push_back(
                At(lat0 + side * (corners[e][0] + f * (corners[e + 1][0] - corners[e][0])),
                   lon0 + side * (corners[e][1] + f * (corners[e + 1][1] - corners[e][1]))));
        }
    return ring;
}

geo::PlaceRecord Town(std::string name, double lat, double lon, uint32_t population, bool section = false) {
    geo::PlaceRecord p;
    p.latitude = At(lat, lon).latitude;
    p.longitude = At(lat, lon).longitude;
    p.population = population;
    p.name = std::move(name);
    p.section = section;
    return p;
}

const char* kOdd = "A<b>&\"c'";

// Testland: a square of 10° on the equator, and an islet on another ocean; Northland a square at 60° N.
geo::PlaceTable Table() {
    geo::PlaceTable t;
    t.countries = {{"TL", "Testland"}, {"NL", "Northland"}};
    t.rings = {Square(0, 0, 0, 10), Square(0, 0, 100, 0.5, 4), Square(1, 55, 20, 10)};
    t.places = {Town("Alpha", 5, 5, 20000), Town(kOdd, 2, 2, 15000),          Town("Beta", 1, 1, 100),
                Town("Beta", 8, 8, 50000),  Town("Gamma", 6, 6, 90000, true), Town("Far", 0.2, 100.2, 30000)};
    return t;
}

std::vector<std::pair<double, double>> Circles(const std::string& svg) {
    std::vector<std::pair<double, double>> out;  // cx, r
    static const std::regex circle(R"re(<circle cx="([\d.]+)" cy="[\d.]+" r="([\d.]+)")re");
    for (std::sregex_iterator i(svg.begin(), svg.end(), circle), end; i != end; ++i)
        out.push_back({std::stod((*i)[1]), std::stod((*i)[2])});
    return out;
}

TEST(CountryMap, KeepsTheShapeAndFindsTownsByName) {
    const CountryMaps maps(std::make_shared<const geo::PlaceTable>(Table()));
    ASSERT_EQ(maps.Of("Atlantis"), nullptr);
    const CountryMap* test = maps.Of("Testland");
    ASSERT_NE(test, nullptr);
    // The far islet is left out of the frame: the square fills the map, its width shrunk by the cosine of
    // its middle latitude.
    const double shrink = std::cos(5 * M_PI / 180);
    EXPECT_NEAR(test->width, 1000 * shrink, 0.1);
    EXPECT_NEAR(test->height, 1000, 0.1);
    // 800 points on the edges, a square once simplified; the islet is not drawn.
    EXPECT_EQ(test->outline, "M0 1000L996.2 1000L996.2 0L0 0Z");
    const auto& towns = test->towns;
    EXPECT_NEAR(towns.at("Alpha").x, 500 * shrink, 0.1);
    EXPECT_NEAR(towns.at("Alpha").y, 500, 0.1);
    // Of two towns of one name, the larger; a district is never a town; a town off the map has no place.
    EXPECT_NEAR(towns.at("Beta").x, 800 * shrink, 0.1);
    EXPECT_NEAR(towns.at("Beta").y, 200, 0.1);
    EXPECT_FALSE(towns.contains("Gamma"));
    EXPECT_FALSE(towns.contains("Far"));

    // At 60° N a degree of longitude is half a degree of latitude: the square is drawn half as wide.
    const CountryMap* north = maps.Of("Northland");
    ASSERT_NE(north, nullptr);
    EXPECT_NEAR(north->width / north->height, std::cos(60 * M_PI / 180), 0.01);
}

TEST(CountryMap, CirclesFollowTheFiguresOfThePlacedCitiesOnly) {
    const CountryMaps maps(std::make_shared<const geo::PlaceTable>(Table()));
    const CountryMap& map = *maps.Of("Testland");
    const MapTexts texts{"Testland <today>", "Circles & areas", "Simulation"};
    const std::string svg =
        MapSvg(map, {{"Alpha", 100}, {"Beta", 25}, {kOdd, 25}, {"Nowhere", 40}}, false, texts);
    const auto circles = Circles(svg);
    ASSERT_EQ(circles.size(), 3u) << svg;
    // Alpha, the largest, first; its area four times Beta's.
    EXPECT_NEAR(circles[0].first, map.towns.at("Alpha").x, 0.1);
    EXPECT_NEAR(std::pow(circles[0].second / circles[1].second, 2), 4, 0.05);
    EXPECT_EQ(svg.find("Nowhere"), std::string::npos);
    // Every name and text is escaped: nothing of them reads as markup.
    EXPECT_NE(svg.find("A&lt;b&gt;&amp;&quot;c&#39;: 25"), std::string::npos) << svg;
    EXPECT_EQ(svg.find(kOdd), std::string::npos);
    EXPECT_NE(svg.find("<title id=\"map-title\">Testland &lt;today&gt;</title>"), std::string::npos);
    EXPECT_EQ(svg.find("Simulation"), std::string::npos);
    EXPECT_NE(MapSvg(map, {{"Alpha", 100}}, true, texts).find(">Simulation</text>"), std::string::npos);
    // A day without a placed city is the bare outline.
    EXPECT_TRUE(Circles(MapSvg(map, {}, false, texts)).empty());
}

uint32_t BigEndian(const std::string& png, std::size_t at) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
    return v;
}

TEST(Card, RendersAPngOfItsSizeThatShowsTheFigure) {
    const CountryMaps maps(std::make_shared<const geo::PlaceTable>(Table()));
    const CityFigures cities = {{"Alpha", 1200}, {kOdd, 300}};
    const MapTexts words{"", "", "Simulation"};
    auto render = [&](const std::string& figure, const std::string& simulation, bool rtl = false) {
        std::string error;
        auto png = RenderPng(CardSvg({kOdd, "14/07/2030", figure, "participants", simulation, rtl},
                                     maps.Of("Testland"), cities, words),
                             kCardWidth, kCardHeight, &error);
        EXPECT_TRUE(png) << error;
        return png.value_or("");
    };
    const std::string card = render("1,523", "");
    ASSERT_GT(card.size(), 24u);
    EXPECT_EQ(card.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian(card, 16), 1200u);
    EXPECT_EQ(BigEndian(card, 20), 630u);
    EXPECT_LT(card.size(), 150u * 1024);
    EXPECT_NE(render("1,524", ""), card);
    EXPECT_NE(render("1,523", "Simulation"), card);
    EXPECT_NE(render("1,523", "", true), card);  // the texts on the right
    // Without borders for the country the card has no map, and still renders.
    std::string error;
    EXPECT_TRUE(RenderPng(CardSvg({"Atlantis", "", "1", "", ""}, nullptr, {}, words), 1200, 630, &error))
        << error;

    EXPECT_FALSE(RenderPng("<svg xmlns=\"http://www.w3.org/2000/svg\"><text>", 10, 10, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tolvane::server
