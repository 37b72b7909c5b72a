// The published data as the server serves it: an immutable snapshot with the list files already written
// out, swapped whole when the admin changes something.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/known_places.h"
#include "core/small_counts.h"
#include "store/records.h"

namespace tolvane::server {

// Names and defaults of the settings that the handshake and the pages read.
namespace setting {
inline constexpr const char* kGeoTemplate = "geo_template";           // empty: the server's own geocoder
inline constexpr const char* kNoticeType = "notice_type";             // "txt" or "maj"
inline constexpr const char* kNoticeText = "notice_text";             // "none": no notice
inline constexpr const char* kNoticeLink = "notice_link";             // "0": no link
inline constexpr const char* kAppUrl = "app_url";                     // the app's download page
inline constexpr const char* kAdPlacement = "ad_placement";           // rewarded-video placement
inline constexpr const char* kAdTestMode = "ad_test_mode";            // "true" or "false"
inline constexpr const char* kVideoMinutes = "video_minutes";         // minutes between two videos
inline constexpr const char* kDonationLink = "donation_link";         // payment page; empty: none yet
inline constexpr const char* kSmallCounts = "small_count_threshold";  // city figures below it are vague
}  // namespace setting

// The default of a setting, or nullptr when the name is not a setting.
const char* SettingDefault(std::string_view name);
// Every setting's name, in the order the admin command shows them.
std::vector<const char*> SettingNames();
// Why a value cannot be stored under a setting, or "" when it can.
std::string SettingProblem(std::string_view name, std::string_view value);

// Names are counted in key form (apostrophes as blanks) but published as they are spelled: key form to
// spelling, holding only the names whose spelling is not their key.
using Spellings = std::unordered_map<std::string, std::string>;
// The spellings of a list of names. Where several names share a key, the first in byte order wins (a name
// without the apostrophe before one with it), so that the same list always gives the same spelling.
Spellings SpellingsOf(const std::vector<std::string>& names);

class Catalog {
  public:
    // places: the spellings of the place table, for names the published data does not hold; towns: the
    // places of the geocoder's table, which figures may name besides the cities the admin lists.
    explicit Catalog(PublishedData data, std::shared_ptr<const Spellings> places = nullptr,
                     std::shared_ptr<const KnownPlaces> towns = nullptr);

    // An open country by its key form (apostrophes as blanks), or nullptr.
    const PublishedCountry* Country(std::string_view key) const;
    // A day on which participations are taken: a protest day of the country that is not simulated.
    static bool TakesPart(const PublishedCountry& country, Day day);
    static const CityFigures* Simulation(const PublishedCountry& country, Day day);
    // "countries.txt", "manifs…txt", "manifsvilles…txt" by their name with the country in key form.
    const std::string* File(std::string_view name) const;
    std::string Setting(std::string_view name) const;
    // How city figures are published: below the small-count threshold, only "<threshold".
    SmallCounts Small() const { return small_; }
    const PublishedData& data() const { return data_; }
    // A country or city name in key form as it is published: as the admin spelled it in the published
    // data, else as the place table spells it, else the key itself.
    const std::string& Spelling(const std::string& key) const;
    // The known place of the country that a city name stands for, as spelled (the admin's city list
    // first, then the geocoder's towns), or nullptr: such a city is counted, but never named.
    const std::string* Place(std::string_view countryKey, std::string_view city) const;

  private:
    PublishedData data_;
    std::shared_ptr<const Spellings> places_;
    std::shared_ptr<const KnownPlaces> towns_;
    KnownPlaces listed_;
    Spellings spellings_;
    std::unordered_map<std::string, const PublishedCountry*> byKey_;
    std::unordered_map<std::string, std::string> files_;
    SmallCounts small_;
};

// The current catalogue. Reading it takes the lock only when it changed since the thread's last read, so
// that the busiest paths do not all queue on one mutex.
class CatalogCache {
  public:
    CatalogCache();
    std::shared_ptr<const Catalog> Current() const;
    void Replace(std::shared_ptr<const Catalog> catalog);
    // The place table's spellings, handed to every catalogue built from then on (set before the first).
    void SetPlaces(std::shared_ptr<const Spellings> places) { places_ = std::move(places); }
    const std::shared_ptr<const Spellings>& Places() const { return places_; }
    void SetTowns(std::shared_ptr<const KnownPlaces> towns) { towns_ = std::move(towns); }
    const std::shared_ptr<const KnownPlaces>& Towns() const { return towns_; }

  private:
    std::shared_ptr<const Spellings> places_;
    std::shared_ptr<const KnownPlaces> towns_;
    mutable std::mutex mutex_;
    std::shared_ptr<const Catalog> current_;
    std::atomic<std::uint64_t> version_;
};

}  // namespace tolvane::server
