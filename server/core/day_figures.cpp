#include "core/day_figures.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/text.h"

namespace tolvane::server {

DayFigures Publish(Day day, bool simulated, CityFigures cities, SmallCounts small, std::int64_t unplaced) {
    DayFigures f{day, simulated, 0, std::move(cities), small};
    f.total = unplaced;
    for (const auto& [name, n] : f.cities) f.total += n;
    f.others = f.small.Group(f.cities) + unplaced;
    f.elsewhere = unplaced > 0;
    return f;
}

DayFigures FiguresOf(const Catalog& catalog, const CountBook& counts, std::string_view countryKey, Day day) {
    const auto* open = catalog.Country(countryKey);
    if (const auto* sim = open ? Catalog::Simulation(*open, day) : nullptr) {
        CityFigures cities;
        for (const auto& [name, n] : *sim) cities.emplace_back(catalog.Spelling(NameKey(name)), n);
        return Publish(day, true, std::move(cities), catalog.Small());
    }
    // Counted cities are known places in key form, but rows stored before places were matched hold the
    // names as sent ("lyon", "Lyon "), and a place may have left the admin's list since: each is published
    // under the place it names now, and the rest under none.
    std::map<std::string, std::int64_t> places;
    std::int64_t unplaced = 0;
    for (const auto& [name, n] : counts.Cities(countryKey, day)) {
        const auto* place = name == kOtherPlaces ? nullptr : catalog.Place(countryKey, name);
        if (place)
            places[*place] += n;
        else
            unplaced += n;
    }
    return Publish(day, false, CityFigures(places.begin(), places.end()), catalog.Small(), unplaced);
}

std::int64_t TotalOf(const Catalog& catalog, const CountBook& counts, std::string_view countryKey, Day day) {
    const auto* open = catalog.Country(countryKey);
    if (const auto* sim = open ? Catalog::Simulation(*open, day) : nullptr) {
        std::int64_t total = 0;
        for (const auto& [name, n] : *sim) total += n;
        return total;
    }
    // The empty city is a filler: only the country's half of the pair is used.
    return counts.Get(countryKey, {}, day).country;
}

std::vector<Day> PublishedDays(const PublishedCountry& country, Day last) {
    // The set orders the days and merges one that is both a protest day and simulated.
    std::set<Day> days(country.days.begin(), country.days.end());
    for (const auto& [day, figures] : country.simulated) days.insert(day);
    // upper_bound points past last itself, so last is included.
    return {days.begin(), days.upper_bound(last)};
}

std::vector<CountryDay> DaysWithFigures(const Catalog& catalog, const CountBook& counts, Day today,
                                        std::string_view countryKey, DayRange range) {
    std::vector<CountryDay> out;
    auto keep = [&](std::string_view country, Day day) {
        return (countryKey.empty() || country == countryKey) && day >= range.first && day <= range.last;
    };
    // Days returns a copy, so its strings can be moved out, but only after keep has read them.
    for (auto& [country, day] : counts.Days())
        if (keep(country, day)) out.push_back({std::move(country), day});
    for (const auto& c : catalog.data().countries) {
        const std::string key = NameKey(c.name);
        for (const Day day : PublishedDays(c, today))
            if (keep(key, day)) out.push_back({key, day});
    }
    // A day can come from both sources; unique drops only neighbours, so equal entries must be
    // sorted together first.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.country != b.country ? a.country < b.country : a.day < b.day;
    });
    out.erase(
        std::unique(out.begin(), out.end(),
                    [](const auto& a, const auto& b) { return a.country == b.country && a.day == b.day; }),
        out.end());
    return out;
}

}  // namespace tolvane::server
