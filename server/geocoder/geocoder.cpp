#include "geocoder.h"

#include <algorithm>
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
// The territory of a town is taken as a disk whose area grows with its population: radius
// kTerritoryKmPerSqrtPerson * sqrt(population), 7.3 km for Paris, 1.6 km for Boulogne-Billancourt.
// A point belongs to the town in whose territory it lies deepest (smallest distance / radius).
constexpr double kTerritoryKmPerSqrtPerson = 0.005;
// How far from a city a smaller place still counts as part of it; farther out, the place itself is the city.
constexpr double kCityRadiusKm = 30;
// A district (section) belongs to a larger town within this distance.
constexpr double kSectionParentKm = 30;
// The borders are generalised: a point outside all of them but this close to a place (a coast, an islet
// the borders leave out) is in that place's country. Farther out it is at sea.
constexpr double kShoreKm = 25;
// Larger than any squared chord on the unit sphere (at most 4): no distance limit.
constexpr double kAnywhere = 5;

// Squared chord of the territory radius of a town of this population.
double TerritoryRadius(uint32_t population) {
    return SquaredChordForKm(kTerritoryKmPerSqrtPerson * std::sqrt(double(population)));
}

}  // namespace

struct GeocoderIndex {
    PlaceTable table;
    std::vector<Vec3> points;             // per place
    KdTree all;                           // every place
    std::vector<KdTree> placesOf;         // per country, every place
    std::vector<KdTree> citiesOf;         // per country, the places that can be a city
    std::vector<KdTree> territoriesOf;    // per country, the cities and the sections that have a town
    std::vector<int32_t> sectionParent;   // per place, the town a section belongs to, or KdTree::kNone
    std::vector<double> widestTerritory;  // per country, the squared chord radius of its largest territory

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
            citiesOf.emplace_back(&points, citiesOfCountry[c]);
        }
        // A section's parent: the larger town whose territory holds it, else the larger town whose name
        // it bears ("Marseille 16", "Berlin Köpenick"), else the town of the nearest larger city or
        // section placed by one of those two rules. Larger sections go first, so that a small district
        // of an outlying arrondissement belongs where the arrondissement does, not to the next town.
        sectionParent.assign(places.size(), KdTree::kNone);
        widestTerritory.assign(countries, TerritoryRadius(0));
        for (size_t c = 0; c < countries; ++c) {
            for (uint32_t m : citiesOfCountry[c]) {
                widestTerritory[c] = std::max(widestTerritory[c], TerritoryRadius(places[m].population));
            }
        }
        std::vector<uint32_t> sections;
        for (uint32_t i = 0; i < places.size(); ++i) {
            if (places[i].section) sections.push_back(i);
        }
        std::stable_sort(sections.begin(), sections.end(),
                         [&](uint32_t a, uint32_t b) { return places[a].population > places[b].population; });
        const double parentLimit = SquaredChordForKm(kSectionParentKm);
        std::vector<bool> anchored(places.size(), false);
        for (uint32_t i : sections) {
            const uint32_t own = places[i].population;
            const uint16_t country = places[i].country;
            int32_t parent = Holding(citiesOf[country], country, points[i],
                                     [&](uint32_t m) { return places[m].population > own; });
            if (parent == KdTree::kNone) parent = Namesake(i, parentLimit);
            anchored[i] = parent != KdTree::kNone;
            if (parent == KdTree::kNone) {
                const int32_t near = placesOf[country].Nearest(points[i], parentLimit, [&](uint32_t m) {
                    const PlaceRecord& p = places[m];
                    return p.population > own && (p.section ? anchored[m] : p.population >= kCityPopulation);
                });
                if (near != KdTree::kNone) parent = int32_t(TownOf(uint32_t(near)));
            }
            sectionParent[i] = parent;
            if (parent != KdTree::kNone) {
                citiesOfCountry[country].push_back(i);
                widestTerritory[country] = std::max(widestTerritory[country], TerritoryRadius(own));
            }
        }
        for (size_t c = 0; c < countries; ++c) {
            territoriesOf.emplace_back(&points, std::move(citiesOfCountry[c]));
        }
    }

    // The nearest larger town within limit whose name begins the section's, followed by a space.
    int32_t Namesake(uint32_t section, double limit) const {
        const PlaceRecord& s = table.places[section];
        int32_t best = KdTree::kNone;
        double bestDistance = limit;
        citiesOf[s.country].ForEachWithin(points[section], limit, [&](uint32_t m, double d) {
            const PlaceRecord& t = table.places[m];
            if (d < bestDistance && t.population > s.population && s.name.size() > t.name.size() &&
                s.name.compare(0, t.name.size(), t.name) == 0 && s.name[t.name.size()] == ' ') {
                best = int32_t(m);
                bestDistance = d;
            }
        });
        return best;
    }

    // The town a member of territoriesOf stands for.
    uint32_t TownOf(uint32_t m) const { return table.places[m].section ? uint32_t(sectionParent[m]) : m; }

    // The town, among those accept(town) lets through, in whose territory (or that of one of its
    // sections) q lies deepest, by distance / territory radius; kNone when q is in none of them.
    template <class Accept>
    int32_t Holding(const KdTree& tree, int country, const Vec3& q, Accept accept) const {
        int32_t best = KdTree::kNone;
        double bestDepth = 0;
        tree.ForEachWithin(q, widestTerritory[country], [&](uint32_t m, double d) {
            // Squared chord / population: (distance / radius)², up to a constant factor.
            const double depth = d / std::max(table.places[m].population, 1u);
            if ((best == KdTree::kNone || depth < bestDepth) && accept(TownOf(m))) {
                best = int32_t(m);
                bestDepth = depth;
            }
        });
        if (best == KdTree::kNone) return best;
        const bool inside = SquaredChord(q, points[best]) < TerritoryRadius(table.places[best].population);
        return inside ? int32_t(TownOf(uint32_t(best))) : KdTree::kNone;
    }

    // The town whose territory holds q. A town of the locality's region comes first: a big city's disk
    // must not swallow the town across a state line or a river that bounds the city (Jersey City by
    // New York).
    int32_t Territory(int country, const Vec3& q, int32_t locality) const {
        const KdTree& tree = territoriesOf[country];
        const uint16_t region = table.places[locality].region;
        int32_t town = KdTree::kNone;
        if (region != 0) {
            town = Holding(tree, country, q, [&](uint32_t m) { return table.places[m].region == region; });
        }
        if (town == KdTree::kNone) town = Holding(tree, country, q, [](uint32_t) { return true; });
        return town;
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

std::vector<std::string> Geocoder::Names() const {
    std::vector<std::string> names;
    names.reserve(index_->table.countries.size() + index_->table.places.size());
    for (const auto& c : index_->table.countries) names.push_back(c.name);
    for (const auto& p : index_->table.places) names.push_back(p.name);
    return names;
}

std::vector<std::pair<std::string, std::string>> Geocoder::Places() const {
    std::vector<std::pair<std::string, std::string>> places;
    places.reserve(index_->table.places.size());
    for (const auto& p : index_->table.places)
        places.emplace_back(index_->table.countries.at(p.country).name, p.name);
    return places;
}

const PlaceTable& Geocoder::Table() const { return index_->table; }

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
    if (city == KdTree::kNone) city = x.Territory(country, q, locality);
    if (city == KdTree::kNone) city = x.citiesOf[country].Nearest(q, SquaredChordForKm(kCityRadiusKm));
    place.city = city == KdTree::kNone ? place.locality : x.table.places[city].name;
    return place;
}

}  // namespace tolvane::geo
