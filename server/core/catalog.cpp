#include "core/catalog.h"

#include <algorithm>
#include <set>

#include "common/text.h"
#include "protocol/lists.h"
#include "protocol/names.h"

namespace tolvane::server {
namespace {

struct Default {
    const char* name;
    const char* value;
};
// This table also defines which settings exist: SettingProblem refuses a name that is not in it.
constexpr Default kDefaults[] = {
    {setting::kGeoTemplate, ""},    {setting::kNoticeType, "txt"},  {setting::kNoticeText, "none"},
    {setting::kNoticeLink, "0"},    {setting::kAppUrl, ""},         {setting::kAdPlacement, "rewardedVideo"},
    {setting::kAdTestMode, "true"}, {setting::kVideoMinutes, "10"}, {setting::kDonationLink, ""},
    {setting::kSmallCounts, "5"},
};

bool IsWebAddress(std::string_view v) { return v.starts_with("https://") || v.starts_with("http://"); }

}  // namespace

// nullptr means an unknown name, while an empty string is a real default, so callers must tell the
// two apart.
const char* SettingDefault(std::string_view name) {
    for (const auto& d : kDefaults)
        if (name == d.name) return d.value;
    return nullptr;
}

std::vector<const char*> SettingNames() {
    std::vector<const char*> names;
    for (const auto& d : kDefaults) names.push_back(d.name);
    return names;
}

// Returns an empty string when the value is acceptable, otherwise the reason it is not. The
// general checks come first; the template branch returns early because it alone may contain "|".
std::string SettingProblem(std::string_view name, std::string_view value) {
    if (!SettingDefault(name)) return "unknown setting";
    if (!ValidUtf8(value) || HasControl(value)) return "the value must be one line of UTF-8 text";
    // "[" cuts the handshake reply into its pieces, "|" cuts the notice and the template.
    if (value.find('[') != std::string_view::npos) return "the value must not contain \"[\"";
    // The limit counts bytes, not characters: 2000 pass, 2001 do not.
    if (value.size() > 2000) return "the value is too long";
    if (name == setting::kGeoTemplate) {
        if (value.empty()) return "";
        if (std::count(value.begin(), value.end(), '|') != 2) return "the template needs exactly two \"|\"";
        if (!IsWebAddress(value)) return "the template must be an http:// or https:// address";
        return "";
    }
    if (value.find('|') != std::string_view::npos) return "the value must not contain \"|\"";
    if (name == setting::kAdTestMode && value != "true" && value != "false") return "use true or false";
    if (name == setting::kVideoMinutes) {
        if (value.empty() || value.size() > 6 || !std::all_of(value.begin(), value.end(), ::isdigit))
            return "use a whole number of minutes";
    }
    if (name == setting::kSmallCounts && !SmallCounts::Parse(value))
        return "use a whole number from 0 to 1000000 (0 and 1 publish every figure)";
    if ((name == setting::kDonationLink || name == setting::kAppUrl) && !value.empty() &&
        !IsWebAddress(value))
        return "use an http:// or https:// address";
    if (name == setting::kNoticeType && value.empty()) return "the notice type cannot be empty";
    return "";
}

Spellings SpellingsOf(const std::vector<std::string>& names) {
    Spellings all;
    for (const auto& name : names) {
        auto [it, added] = all.try_emplace(NameKey(name), name);
        // When several names share a key, the smallest in byte order wins, so the result does not
        // depend on the order of the input.
        if (!added && name < it->second) it->second = name;
    }
    // Spelling returns the key itself when no table has it, so entries that equal their key would
    // only take up room.
    std::erase_if(all, [](const auto& entry) { return entry.first == entry.second; });
    return all;
}

Catalog::Catalog(PublishedData data, std::shared_ptr<const Spellings> places,
                 std::shared_ptr<const KnownPlaces> towns)
    : data_(std::move(data)), places_(std::move(places)), towns_(std::move(towns)) {
    std::vector<std::string> names, spelled;
    for (const auto& c : data_.countries) {
        const std::string key = NameKey(c.name);
        byKey_[key] = &c;
        // The date list also shows the simulated days, so that the calendar marks them.
        std::set<Day> days(c.days.begin(), c.days.end());
        for (const auto& [day, figures] : c.simulated) days.insert(day);
        std::vector<std::string> lines;
        for (const auto& d : days) lines.push_back(d.ToApp());
        // The app quits on an empty date file, so a country is listed only while it has a day.
        if (!lines.empty()) {
            names.push_back(c.name);
            files_[protocol::DatesFile(key)] = protocol::WriteLines(lines);
        }
        files_[protocol::CitiesFile(key)] = protocol::WriteLines(c.cities);
        // A line names its city before " - " ("Lyon - Place Bellecour, 14h"), or is the city's name.
        for (const auto& line : c.cities) listed_.Add(c.name, line.substr(0, line.find(" - ")));
        spelled.push_back(c.name);
        spelled.insert(spelled.end(), c.cities.begin(), c.cities.end());
        for (const auto& [day, figures] : c.simulated)
            for (const auto& [city, n] : figures) spelled.push_back(city);
    }
    files_[protocol::kCountries] = protocol::WriteLines(names);
    spellings_ = SpellingsOf(spelled);
    // Values are checked when they are set; a default stands in for one that is not there.
    small_ = SmallCounts::Parse(Setting(setting::kSmallCounts)).value_or(SmallCounts());
}

const PublishedCountry* Catalog::Country(std::string_view key) const {
    auto it = byKey_.find(std::string(key));
    return it == byKey_.end() ? nullptr : it->second;
}

// The binary search needs c.days in ascending order. A day that is also simulated does not count
// as one to take part in.
bool Catalog::TakesPart(const PublishedCountry& c, Day day) {
    return std::binary_search(c.days.begin(), c.days.end(), day) && !c.simulated.count(day);
}

const CityFigures* Catalog::Simulation(const PublishedCountry& c, Day day) {
    auto it = c.simulated.find(day);
    return it == c.simulated.end() ? nullptr : &it->second;
}

const std::string* Catalog::File(std::string_view name) const {
    auto it = files_.find(std::string(name));
    return it == files_.end() ? nullptr : &it->second;
}

// The catalog's own names come before places_, which may be null. The result can be a reference to
// key itself, so the caller must keep key alive while using it.
const std::string& Catalog::Spelling(const std::string& key) const {
    if (auto it = spellings_.find(key); it != spellings_.end()) return it->second;
    if (places_)
        if (auto it = places_->find(key); it != places_->end()) return it->second;
    return key;
}

const std::string* Catalog::Place(std::string_view countryKey, std::string_view city) const {
    if (const auto* listed = listed_.Find(countryKey, city)) return listed;
    return towns_ ? towns_->Find(countryKey, city) : nullptr;
}

std::string Catalog::Setting(std::string_view name) const {
    auto it = data_.settings.find(std::string(name));
    if (it != data_.settings.end()) return it->second;
    const char* d = SettingDefault(name);
    return d ? d : "";
}

namespace {
// Shared by all caches, so no two states carry the same number. A cache built at the address of a
// destroyed one is therefore not mistaken for it by a thread's cached entry.
std::atomic<std::uint64_t> gVersions{1};
}

// Starts with an empty catalog, so Current has something to return before the first Replace.
CatalogCache::CatalogCache() : current_(std::make_shared<Catalog>(PublishedData{})), version_(gVersions++) {}

std::shared_ptr<const Catalog> CatalogCache::Current() const {
    struct Cached {
        const CatalogCache* owner = nullptr;
        std::uint64_t version = 0;
        std::shared_ptr<const Catalog> catalog;
    };
    // There is one slot per thread, not per cache. It keeps an old catalog alive until that thread
    // next calls Current.
    thread_local Cached cached;
    const auto v = version_.load(std::memory_order_acquire);
    if (cached.owner != this || cached.version != v) {
        std::lock_guard lock(mutex_);
        // The version is read again under the lock, because Replace may have run since the first
        // load; the mutex guarantees that number and pointer belong together, so relaxed order is
        // enough.
        cached = {this, version_.load(std::memory_order_relaxed), current_};
    }
    return cached.catalog;
}

void CatalogCache::Replace(std::shared_ptr<const Catalog> catalog) {
    std::lock_guard lock(mutex_);
    current_ = std::move(catalog);
    version_.store(gVersions++, std::memory_order_release);
}

}  // namespace tolvane::server
