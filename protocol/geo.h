#pragma once
// The reverse-geolocation exchange: the lookup address built from the server's template, the server's own
// geocoder's answer, and the reply read back into a country and a city. Pure functions of their input.

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::protocol {

// The lookup address: template piece 0, the latitude, piece 1, the longitude, piece 2, where the pieces
// are the template cut at "|" (text after a third "|" is ignored) and each coordinate is written in the
// general form of a 32-bit float (48.856613 gives 48.85661). nullopt when the template holds fewer than
// two "|": no address can be built from it.
std::optional<std::string> LookupAddress(std::string_view geoLoc, float latitude, float longitude);

// The template of the server's own geocoder at `address` (its public base and path): the app puts the
// latitude and the longitude in place of the two "|".
std::string GeoTemplate(std::string_view address);

// What the geocoder found at a point; no place (open sea) leaves every name empty.
struct GeoNames {
    std::string countryCode, countryName, city, locality;
};

// A name as the answer carries it: without the characters the app's reading would mangle (":" cuts a
// line, "," and '"' are dropped), backslashes and control characters, so that the answer stays valid JSON.
std::string GeoValue(std::string_view name);

// The answer, one key per line in the pretty-printed form the app cuts at line ends: "countryName",
// "city" and "locality" fall on lines 5, 6 and 7. Every name goes through GeoValue.
std::string WriteGeoAnswer(double latitude, double longitude, const GeoNames& names);

// What a reply names. A field the reply does not name stays nullopt: the caller keeps its previous value.
struct GeoPlace {
    std::optional<std::string> country;
    std::optional<std::string> city;
};

// Reads a reply laid out one key per line ("countryName": "France",):
// - entries are cut at every LF and at every CR (so CR LF yields an empty entry between two lines);
// - only entries 5 to 15 are examined (those of them that exist);
// - an entry is cut at ":": the key part before the first ":", the value part up to a second ":"; an
//   entry with no ":", with an empty value part, or whose key part has 5 characters or fewer is skipped;
// - key: the key part without blanks and double quotes; value: the value part without commas, double
//   quotes and vertical bars (the state file's separator), less its first character (the blank after the
//   colon);
// - "countryName" gives the country (the last one wins); a non-empty "city" gives the city and wins over
//   "locality" whichever comes first; "locality" gives the city while no non-empty "city" was seen.
//   City names go through TrimCityName.
GeoPlace ParseGeoReply(std::string_view body);

// A name holding "(" loses every blank and then everything from the first "(": "Saint Denis (93)" gives
// "SaintDenis". A name without "(" stays whole.
std::string TrimCityName(std::string_view name);

}  // namespace tolvane::protocol
