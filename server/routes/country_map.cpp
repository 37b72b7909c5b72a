#include "routes/country_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "common/text.h"

namespace tolvane::server {
namespace {

using Point = CountryMap::Point;

// Douglas-Peucker over a closed ring: the points kept are those farther than the tolerance from the
// chord of the stretch they lie in. The ring is split at its first point and the point farthest from it.
double Distance(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length == 0) return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs(dy * p.x - dx * p.y + b.x * a.y - b.y * a.x) / length;
}

std::vector<Point> Simplify(const std::vector<Point>& ring, double tolerance) {
    const std::size_t n = ring.size();
    std::vector<bool> keep(n, false);
    std::size_t far = 0;
    double farthest = -1;
    for (std::size_t i = 1; i < n; ++i)
        if (const double d = std::hypot(ring[i].x - ring[0].x, ring[i].y - ring[0].y); d > farthest)
            farthest = d, far = i;
    keep[0] = keep[far] = true;
    std::vector<std::pair<std::size_t, std::size_t>> stretches = {{0, far}, {far, n}};  // n: back to 0
    while (!stretches.empty()) {
        const auto [from, to] = stretches.back();
        stretches.pop_back();
        const Point a = ring[from], b = ring[to % n];
        std::size_t worst = 0;
        double most = tolerance;
        for (std::size_t i = from + 1; i < to; ++i)
            if (const double d = Distance(ring[i], a, b); d > most) most = d, worst = i;
        if (worst) {
            keep[worst] = true;
            stretches.push_back({from, worst});
            stretches.push_back({worst, to});
        }
    }
    std::vector<Point> out;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) out.push_back(ring[i]);
    return out;
}

void AppendNumber(std::string& out, double v) {
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.1f", v);
    std::string_view text(buffer, static_cast<std::size_t>(n));
    if (text.ends_with(".0")) text.remove_suffix(2);
    out += text == "-0" ? "0" : text;
}

struct Box {
    double minLat = 90, maxLat = -90, minLon = 1000, maxLon = -1000;
    void Add(double lat, double lon) {
        minLat = std::min(minLat, lat), maxLat = std::max(maxLat, lat);
        minLon = std::min(minLon, lon), maxLon = std::max(maxLon, lon);
    }
    bool Within(const Box& outer) const {
        return minLat >= outer.minLat && maxLat <= outer.maxLat && minLon >= outer.minLon &&
               maxLon <= outer.maxLon;
    }
};

// One country's drawing: equirectangular with the longitudes shrunk by the cosine of the middle latitude,
// which keeps shapes true around that latitude, for any country that is not a continent. A country across
// the 180th meridian is drawn in one piece. The map frames the country's largest piece of land and what
// lies near it (Corsica with France): a territory on another ocean would shrink the country to a speck.
CountryMap Project(const std::vector<const geo::BorderRing*>& all,
                   const std::vector<const geo::PlaceRecord*>& places) {
    double minLon = 180, maxLon = -180;
    for (const auto* ring : all)
        for (const auto& v : ring->vertices)
            minLon = std::min(minLon, v.longitude / geo::kUnitsPerDegree),
            maxLon = std::max(maxLon, v.longitude / geo::kUnitsPerDegree);
    const bool wraps = maxLon - minLon > 180;
    auto longitude = [wraps](int32_t units) {
        const double lon = units / geo::kUnitsPerDegree;
        return wraps && lon < 0 ? lon + 360 : lon;
    };
    std::vector<Box> boxes;
    std::size_t largest = 0;
    double largestArea = -1;
    for (const auto* ring : all) {
        Box box;
        double area = 0;
        const auto& v = ring->vertices;
        for (std::size_t i = 0; i < v.size(); ++i) {
            box.Add(v[i].latitude / geo::kUnitsPerDegree, longitude(v[i].longitude));
            const auto& next = v[(i + 1) % v.size()];
            area += (longitude(v[i].longitude) * (next.latitude / geo::kUnitsPerDegree) -
                     longitude(next.longitude) * (v[i].latitude / geo::kUnitsPerDegree));
        }
        if (std::fabs(area) > largestArea) largestArea = std::fabs(area), largest = boxes.size();
        boxes.push_back(box);
    }
    Box frame = boxes[largest];
    const double margin = std::max(frame.maxLat - frame.minLat, frame.maxLon - frame.minLon) / 2;
    frame.minLat -= margin, frame.maxLat += margin, frame.minLon -= margin, frame.maxLon += margin;
    std::vector<const geo::BorderRing*> rings;
    Box drawn;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (boxes[i].Within(frame)) {
            rings.push_back(all[i]);
            drawn.Add(boxes[i].minLat, boxes[i].minLon);
            drawn.Add(boxes[i].maxLat, boxes[i].maxLon);
        }
    const double minLat = drawn.minLat, maxLat = drawn.maxLat;
    minLon = drawn.minLon, maxLon = drawn.maxLon;
    const double shrink = std::cos((minLat + maxLat) / 2 * std::numbers::pi / 180);
    const double spanX = std::max((maxLon - minLon) * shrink, 1e-9), spanY = std::max(maxLat - minLat, 1e-9);
    const double scale = CountryMaps::kMapSize / std::max(spanX, spanY);
    auto project = [&](int32_t lat, int32_t lon) {
        return Point{(longitude(lon) - minLon) * shrink * scale,
                     (maxLat - lat / geo::kUnitsPerDegree) * scale};
    };

    CountryMap map;
    map.width = spanX * scale;
    map.height = spanY * scale;
    for (const auto* ring : rings) {
        std::vector<Point> points;
        points.reserve(ring->vertices.size());
        for (const auto& v : ring->vertices) points.push_back(project(v.latitude, v.longitude));
        const auto kept = Simplify(points, CountryMaps::kTolerance);
        // An islet smaller than the tolerance would be a speck.
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (const Point& p : kept)
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        if (kept.size() < 3 || (x1 - x0 < CountryMaps::kTolerance && y1 - y0 < CountryMaps::kTolerance))
            continue;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            map.outline += i ? 'L' : 'M';
            AppendNumber(map.outline, kept[i].x);
            map.outline += ' ';
            AppendNumber(map.outline, kept[i].y);
        }
        map.outline += 'Z';
    }
    std::unordered_map<std::string, uint32_t> population;
    for (const auto* place : places) {
        if (place->section) continue;
        Box spot;
        spot.Add(place->latitude / geo::kUnitsPerDegree, longitude(place->longitude));
        if (!spot.Within(drawn)) continue;
        const std::string key = NameKey(place->name);
        auto [at, added] = population.try_emplace(key, place->population);
        if (!added && place->population <= at->second) continue;
        at->second = place->population;
        map.towns[key] = project(place->latitude, place->longitude);
    }
    return map;
}

}  // namespace

CountryMaps::CountryMaps(std::shared_ptr<const geo::PlaceTable> table) : table_(std::move(table)) {}

void CountryMaps::Make() const {
    const geo::PlaceTable& table = *table_;
    std::vector<std::vector<const geo::BorderRing*>> rings(table.countries.size());
    std::vector<std::vector<const geo::PlaceRecord*>> places(table.countries.size());
    for (const auto& ring : table.rings) rings[ring.country].push_back(&ring);
    for (const auto& place : table.places) places[place.country].push_back(&place);
    for (std::size_t c = 0; c < table.countries.size(); ++c)
        if (!rings[c].empty()) maps_.emplace(NameKey(table.countries[c].name), Project(rings[c], places[c]));
}

const CountryMap* CountryMaps::Of(std::string_view country) const {
    std::call_once(made_, [this] { Make(); });
    const auto at = maps_.find(NameKey(country));
    return at == maps_.end() ? nullptr : &at->second;
}

std::string XmlText(std::string_view text) { return HtmlEscape(WithoutControls(text)); }

std::string GroupedNumber(std::int64_t n, std::string_view group) {
    std::string digits = std::to_string(n < 0 ? -n : n), out = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += group;
        out += digits[i];
    }
    return out;
}

std::string MapBody(const CountryMap& map, const CityFigures& cities, bool simulated, const MapTexts& texts,
                    int labels) {
    const double size = std::max(map.width, map.height);
    std::string out = "<path d=\"" + map.outline +
                      "\" fill=\"#e3e9e0\" fill-rule=\"evenodd\" stroke=\"#8a9a86\" stroke-width=\"" +
                      std::to_string(size / 500) + "\" stroke-linejoin=\"round\"/>";
    std::int64_t most = 1;
    for (const auto& [name, n] : cities) most = std::max(most, n);
    // The largest circle a twentieth of the map across; the area follows the figure, down to a radius
    // that still shows.
    const double largest = size * 0.06, smallest = size * 0.004;
    const char* colour = simulated ? "#b45309" : "#1b5e20";
    struct Drawn {
        const std::string* name;
        std::int64_t n;
        Point at;
        double r;
    };
    std::vector<Drawn> drawn;
    for (const auto& [name, n] : cities) {
        const auto town = map.towns.find(NameKey(name));
        if (town == map.towns.end() || n <= 0) continue;
        drawn.push_back(
            {&name, n, town->second, std::max(smallest, largest * std::sqrt(double(n) / double(most)))});
    }
    std::stable_sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.r > b.r; });
    out += "<g class=\"cities\" fill=\"" + std::string(colour) + "\" fill-opacity=\"0.55\" stroke=\"#fff\"";
    if (simulated) out += " stroke-dasharray=\"" + std::to_string(size / 250) + "\"";
    out += " stroke-width=\"" + std::to_string(size / 700) + "\">";
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        out += "<circle cx=\"";
        AppendNumber(out, drawn[i].at.x);
        out += "\" cy=\"";
        AppendNumber(out, drawn[i].at.y);
        out += "\" r=\"";
        AppendNumber(out, drawn[i].r);
        out += "\"><title>" + XmlText(*drawn[i].name) + ": " + GroupedNumber(drawn[i].n, texts.group) +
               "</title></circle>";
    }
    out += "</g>";
    const double type = size * 0.028;
    if (labels > 0 && !drawn.empty()) {
        out += "<g class=\"labels\" font-family=\"Noto Sans, sans-serif\" font-size=\"";
        AppendNumber(out, type);
        out += "\" fill=\"#1c2330\" stroke=\"#fff\" stroke-width=\"";
        AppendNumber(out, type / 5);
        out += "\" paint-order=\"stroke\">";
        for (std::size_t i = 0; i < drawn.size() && i < static_cast<std::size_t>(labels); ++i) {
            out += "<text x=\"";
            AppendNumber(out, drawn[i].at.x + drawn[i].r * 0.75 + type * 0.2);
            out += "\" y=\"";
            AppendNumber(out, drawn[i].at.y - drawn[i].r * 0.75);
            out += "\">" + XmlText(*drawn[i].name) + "</text>";
        }
        out += "</g>";
    }
    if (simulated) {
        out += "<text class=\"simulation\" x=\"0\" y=\"";
        AppendNumber(out, type * 1.4);
        out +=
            "\" font-family=\"Noto Sans, sans-serif\" font-style=\"italic\" font-weight=\"bold\" "
            "font-size=\"";
        AppendNumber(out, type * 1.4);
        out += "\" fill=\"#b45309\">" + XmlText(texts.simulation) + "</text>";
    }
    return out;
}

std::string MapSvg(const CountryMap& map, const CityFigures& cities, bool simulated, const MapTexts& texts) {
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
    AppendNumber(out, map.width);
    out += ' ';
    AppendNumber(out, map.height);
    out += "\" role=\"img\" aria-labelledby=\"map-title map-desc\"><title id=\"map-title\">" +
           XmlText(texts.title) + "</title><desc id=\"map-desc\">" + XmlText(texts.description) + "</desc>";
    return out + MapBody(map, cities, simulated, texts, 8) + "</svg>";
}

}  // namespace tolvane::server
