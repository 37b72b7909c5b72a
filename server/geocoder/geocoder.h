// Offline reverse geocoder: tells the country and town of a position from a table of places shipped
// with the server, so that no user position ever leaves it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "table.h"

namespace tolvane::geo {

struct Place {
    std::string countryName;  // English short name ("France", "Côte d'Ivoire"), UTF-8
    std::string countryCode;  // two capital letters
    std::string city;         // the town the position belongs to (the locality when no town is near)
    std::string locality;     // the nearest place of any size (a village, a district of a city)
                              // city and locality are empty only for a country without places
};

struct GeocoderIndex;

class Geocoder {
  public:
    // Loads the compact place table. Returns nullptr and sets *error when the file is missing or damaged.
    static std::unique_ptr<Geocoder> Load(const std::string& path, std::string* error);
    // The data file shipped in the repository (absolute path baked in at build time).
    static std::string DefaultDataPath();
    // Nearest place: country (English name) and city; nullopt when the point is in no country (open sea)
    // or the coordinates are out of range / not finite.
    // Safe to call from many threads at once: a loaded geocoder is never modified.
    std::optional<Place> Lookup(double latitude, double longitude) const;
    // Every name a lookup can answer: the country names, then the place names, as the table spells them.
    std::vector<std::string> Names() const;
    // Every place a lookup can answer as a city, with its country: (country name, place name).
    std::vector<std::pair<std::string, std::string>> Places() const;
    // The table the geocoder was loaded from: its countries, places and border rings.
    const PlaceTable& Table() const;

    ~Geocoder();
    Geocoder(const Geocoder&) = delete;
    Geocoder& operator=(const Geocoder&) = delete;

  private:
    explicit Geocoder(std::unique_ptr<const GeocoderIndex> index);
    std::unique_ptr<const GeocoderIndex> index_;
};

}  // namespace tolvane::geo
