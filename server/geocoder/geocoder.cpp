#include "geocoder.h"

#include <cmath>
#include <utility>

#include "borders.h"
#include "kdtree.h"
#include "table.h"

#ifndef TOLVANE_GEOCODER_DATA
#error "TOLVANE_GEOCODER_DATA must name the shipped place table"
#endif

namespace tolvane::geo {
namespace {

// A town this large is a city in its own right; smaller places around it belong to it.
constexpr uint32_t kCityPopulation = 10000;
// How far from a city a smaller place still counts as part of it; farther out, the place itself is the city.
constexpr double kCityRadiusKm = 30;
// A district (section) belongs to the nearest larger town within this distance.
constexpr double kSectionParentKm = 30;
// The borders are generalised: a point outside all of them but this close to a place (a coast, an islet
// the borders leave out) is in that place's country. Farther out it is at sea.
constexpr double kShoreKm = 25;
// Larger than any squared chord on the unit sphere (at most 4): no distance limit.
constexpr double kAnywhere = 5;

}  // namespace

struct GeocoderIndex {
    PlaceTable table;
    std::vector<Vec3> points;             // per place
    KdTree all;                           // every place
    std::vector<KdTree> placesOf;         // per country, every place
    std::vector<KdTree> citiesOf;         // per country, the places that can be a city
    std::vector<int32_t> sectionParent;   // per place, the town a section belongs to, or KdTree::kNone

    Borders borders;

    explicit GeocoderIndex(PlaceTable t) : table(std::move(t)), borders(table.rings) {
        const auto& places = table.places;
        const size_t countries = table.countries.size();
        points.reserve(places.size());
        std::vector<uint32_t> every;
        std::vector<std::vector<uint32_t>> ofCountry(countries), citiesOfCountry(countries);
        for (uint32_t i = 0; i < places.size(); ++i) {
            const PlaceRecord& p = places[i];
            points.push_back(UnitVector(p.latitude / kUnitsPerDegree, p.longitude / kUnitsPerDegree));
            every.push_back(i);
            ofCountry[p.country].push_back(i);
            if (!p.section && p.population >= kCityPopulation) citiesOfCountry[p.country].push_back(i);
        }
        all = KdTree(&points, std::move(every));
        for (size_t c = 0; c < countries; ++c) {
            placesOf.emplace_back(&points, std::move(ofCountry[c]));
            citiesOf.emplace_back(&points, std::move(citiesOfCountry[c]));
        }
        sectionParent.assign(places.size(), KdTree::kNone);
        const double parentLimit = SquaredChordForKm(kSectionParentKm);
        for (uint32_t i = 0; i < places.size(); ++i) {
            if (!places[i].section) continue;
            const uint32_t own = places[i].population;
            sectionParent[i] = citiesOf[places[i].country].Nearest(
                points[i], parentLimit, [&](uint32_t m) { return places[m].population > own; });
        }
    }

    // The country of a point, or -1 at sea.
    int Country(double latitude, double longitude, const Vec3& q) const {
        const std::vector<uint16_t> inside = borders.CountriesAt(latitude, longitude);
        if (inside.size() == 1) return inside[0];
        if (inside.size() > 1) {
            // Generalised borders overlap a little along some frontiers: the nearer town decides.
            int best = inside[0];
            double bestDistance = kAnywhere;
            for (uint16_t c : inside) {
                double d = kAnywhere;
                if (placesOf[c].Nearest(q, bestDistance, &d) != KdTree::kNone && d < bestDistance) {
                    best = c;
                    bestDistance = d;
                }
            }
            return best;
        }
        const int32_t near = all.Nearest(q, SquaredChordForKm(kShoreKm));
        return near == KdTree::kNone ? -1 : table.places[near].country;
    }
};

Geocoder::Geocoder(std::unique_ptr<const GeocoderIndex> index) : index_(std::move(index)) {}
Geocoder::~Geocoder() = default;

std::unique_ptr<Geocoder> Geocoder::Load(const std::string& path, std::string* error) {
    PlaceTable table;
    std::string why;
    if (!ReadTableFile(path, &table, &why)) {
        if (error) *error = why;
        return nullptr;
    }
    return std::unique_ptr<Geocoder>(new Geocoder(std::make_unique<const GeocoderIndex>(std::move(table))));
}

std::string Geocoder::DefaultDataPath() { return TOLVANE_GEOCODER_DATA; }

std::optional<Place> Geocoder::Lookup(double latitude, double longitude) const {
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || latitude < -90 || latitude > 90 ||
        longitude < -180 || longitude > 180) {
        return std::nullopt;
    }
    const GeocoderIndex& x = *index_;
    const Vec3 q = UnitVector(latitude, longitude);
    const int country = x.Country(latitude, longitude, q);
    if (country < 0) return std::nullopt;

    Place place;
    place.countryCode = x.table.countries[country].code;
    place.countryName = x.table.countries[country].name;
    const int32_t locality = x.placesOf[country].Nearest(q, kAnywhere);
    if (locality == KdTree::kNone) return place;  // a territory where nobody lives
    place.locality = x.table.places[locality].name;

    int32_t city = x.sectionParent[locality];
    if (city == KdTree::kNone) city = x.citiesOf[country].Nearest(q, SquaredChordForKm(kCityRadiusKm));
    place.city = city == KdTree::kNone ? place.locality : x.table.places[city].name;
    return place;
}

}  // namespace tolvane::geo
