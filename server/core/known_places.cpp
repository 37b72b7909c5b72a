#include "core/known_places.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "common/text.h"
#include "protocol/geo.h"

namespace tolvane::server {

std::string PlaceFold(std::string_view name) {
    // The app sends what the geocoder answered, less its apostrophes, and cuts a name with "(" before it,
    // less its blanks ("Saint Denis (93)" is sent as "SaintDenis"): blanks carry no meaning here.
    const std::string key = NameKey(protocol::GeoValue(name));
    // Most names are ASCII, whose compatibility case folding is lower case: no need to ask ICU.
    if (std::all_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out;
        for (const char c : key)
            if (c != ' ' && c != '\t') out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        return out;
    }
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(error);
    if (U_FAILURE(error)) return {};
    icu::UnicodeString folded = fold->normalize(icu::UnicodeString::fromUTF8(key), error);
    if (U_FAILURE(error)) return {};
    std::string out;
    folded.toUTF8String(out);
    std::erase_if(out, [](char c) { return c == ' ' || c == '\t'; });
    return out;
}

std::string KnownPlaces::Key(std::string_view countryKey, std::string_view name) {
    std::string key(countryKey);
    key += '\x1f';  // names hold no control character
    key += name;
    return key;
}

void KnownPlaces::Add(std::string_view country, std::string_view place) {
    const std::string spelling = protocol::GeoValue(place);
    if (spelling.find_first_of("|:[") != std::string::npos || spelling.empty()) return;
    const std::string countryKey = NameKey(country);
    exact_.try_emplace(Key(countryKey, NameKey(spelling)), spelling);
    const std::string fold = PlaceFold(spelling);
    if (fold.empty()) return;
    folded_.try_emplace(Key(countryKey, fold), spelling);
    // The app keeps what comes before a "(" of a name.
    if (const auto open = fold.find('('); open != std::string::npos && open > 0)
        folded_.try_emplace(Key(countryKey, fold.substr(0, open)), spelling);
}

std::shared_ptr<const KnownPlaces> KnownPlaces::InBackground(std::function<void(KnownPlaces&)> fill) {
    auto places = std::make_shared<KnownPlaces>();
    KnownPlaces* filling = places.get();
    places->filled_ =
        std::async(std::launch::async, [filling, fill = std::move(fill)] { fill(*filling); }).share();
    return places;
}

const std::string* KnownPlaces::Find(std::string_view countryKey, std::string_view city) const {
    if (filled_.valid()) filled_.wait();
    if (auto it = exact_.find(Key(countryKey, city)); it != exact_.end()) return &it->second;
    const std::string fold = PlaceFold(city);
    if (fold.empty()) return nullptr;
    auto it = folded_.find(Key(countryKey, fold));
    return it == folded_.end() ? nullptr : &it->second;
}

}  // namespace tolvane::server
