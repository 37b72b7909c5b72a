// The places a country's figures may name: the towns of the reverse geocoder's table and the admin's
// city list. Anything else a participant sends still counts in the country's figure, but under no name:
// a city field is free text, and publishing it would let one participation write on every page.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tolvane::server {

// A name as places are matched: as the geocoder's answer and the app's trimming leave it (no ":", ",",
// '"', "\\", control characters, apostrophes or blanks), in Unicode's compatibility form, case folded. So
// "Lyon", "lyon", "LYON", " Lyon" and "Lyon " are one place; "" when nothing is left.
std::string PlaceFold(std::string_view name);

class KnownPlaces {
  public:
    // A place of the country (both as spelled). Where several spellings fold alike, the first added wins.
    // A name that could not be published whole (one with "|", ":" or "[") is left out.
    void Add(std::string_view country, std::string_view place);
    // The spelling of the country's place that the city names, or nullptr. Countries in key form.
    const std::string* Find(std::string_view countryKey, std::string_view city) const;

    // Filled by fill on a thread of its own, so that a start need not wait for the geocoder's 135,000
    // places (a third of a second, several under the sanitizers); Find waits until it is done.
    static std::shared_ptr<const KnownPlaces> InBackground(std::function<void(KnownPlaces&)> fill);

  private:
    static std::string Key(std::string_view countryKey, std::string_view name);
    // Names already in their key form need no folding: what the server stored itself is found at once.
    std::unordered_map<std::string, std::string> exact_, folded_;
    // Last, so that it goes first: its end waits for the filling thread, which writes the maps.
    std::shared_future<void> filled_;
};

}  // namespace tolvane::server
