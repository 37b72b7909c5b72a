// The picture that messengers and social networks show under a link to the dashboard: the day's figure,
// the country, the date, the small map and the simulation mark, as an SVG drawn here and rendered to PNG
// by librsvg on cairo.
#pragma once

#include <optional>
#include <string>

#include "routes/country_map.h"

namespace tolvane::server {

struct CardTexts {
    std::string country, date, figure, participants;  // as they are to be read, in the card's language
    std::string simulation;                           // empty for a day that was counted
    bool rightToLeft = false;                         // the texts on the right, the map on the left
};

inline constexpr int kCardWidth = 1200, kCardHeight = 630;

// The card as SVG; map may be null (a country without borders in the geocoder's table): no map then.
std::string CardSvg(const CardTexts& texts, const CountryMap* map, const CityFigures& cities,
                    const MapTexts& mapTexts);

// Renders an SVG of ours to a PNG of width × height; nullopt and *error when librsvg cannot read it.
// Nothing outside the text is ever loaded: the SVG has no base address, so librsvg resolves no reference.
std::optional<std::string> RenderPng(const std::string& svg, int width, int height, std::string* error);

}  // namespace tolvane::server
