// The map of a country's cities: the country's outline from the geocoder's border rings, projected so that
// the country keeps its shape and simplified for the size it is drawn at, and a circle at each published
// city whose area follows its figure. The outlines and town positions are made once when the server
// starts; a map is then only text put together from memory.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/catalog.h"
#include "geocoder/table.h"

namespace tolvane::server {

struct CountryMap {
    struct Point {
        double x, y;
    };
    double width = 0, height = 0;  // of the drawing, in its own units (the longer side kMapSize)
    std::string outline;           // SVG path data, even-odd (holes are rings too)
    std::unordered_map<std::string, Point> towns;  // by NameKey; the most populous town of a name
};

class CountryMaps {
  public:
    static constexpr double kMapSize = 1000;
    // How far the simplified outline may stray from the border, in drawing units: under a pixel on a
    // map a thousand pixels wide, the largest the dashboard draws it.
    static constexpr double kTolerance = 0.8;

    // The maps are made from the table when one is first asked for (a tenth of a second for the shipped
    // table), so that a server nobody asks for a map starts as fast as before.
    explicit CountryMaps(std::shared_ptr<const geo::PlaceTable> table);
    // The country of that name (as the catalog or the geocoder spells it); nullptr when the table has no
    // borders for it. Safe from many threads at once.
    const CountryMap* Of(std::string_view country) const;

  private:
    void Make() const;

    std::shared_ptr<const geo::PlaceTable> table_;
    mutable std::once_flag made_;
    mutable std::unordered_map<std::string, CountryMap> maps_;  // by NameKey
};

struct MapTexts {
    std::string title;        // what the map shows, for screen readers and the file's own title
    std::string description;  // how to read it
    std::string simulation;   // the mark of a simulated day
    std::string group = ",";  // between thousands in the language's numbers
};

// 1523 as "1,523" (group ","), "1 523" (a narrow no-break space).
std::string GroupedNumber(std::int64_t n, std::string_view group);

// Escapes a text for SVG (XML) text and attribute values; control characters, which XML forbids, are
// dropped.
std::string XmlText(std::string_view text);

// The map's elements in the map's own units: the outline, a circle per city of the map's towns (the
// largest first, so that small ones stay on top) with the name and figure as its title, the names of
// the `labels` largest, and the simulation mark. Cities the map has no town for are not drawn.
std::string MapBody(const CountryMap& map, const CityFigures& cities, bool simulated, const MapTexts& texts,
                    int labels);

// The whole SVG file: MapBody with a title and description naming what it shows.
std::string MapSvg(const CountryMap& map, const CityFigures& cities, bool simulated, const MapTexts& texts);

}  // namespace tolvane::server
