// The figures of a country's day as every page publishes them (the per-city reply, the dashboard, the open
// data): a simulated day's from the catalogue, any other day's from the count book, with the small-count
// rule of the catalogue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog.h"
#include "core/count_book.h"

namespace tolvane::server {

struct DayFigures {
    Day day;
    bool simulated = false;
    std::int64_t total = 0;  // the country's figure, always published whole
    // The cities published by name (Catalog::Spelling), in the published order (SmallCounts::Group).
    CityFigures cities;
    SmallCounts small;
    // The participants of the cities below the threshold and of the names that are no known place,
    // together and unnamed.
    std::int64_t others = 0;
    bool elsewhere = false;  // others holds participants of names that are no known place
};

// A day's figures as published, from every city's figure (names as they are to be published) and the
// participants of the names that are no known place.
DayFigures Publish(Day day, bool simulated, CityFigures cities, SmallCounts small, std::int64_t unplaced = 0);
DayFigures FiguresOf(const Catalog& catalog, const CountBook& counts, std::string_view countryKey, Day day);
// The country's figure alone, without copying its cities.
std::int64_t TotalOf(const Catalog& catalog, const CountBook& counts, std::string_view countryKey, Day day);

// The days an open country has figures for: its protest days and its simulated days up to last, ascending.
std::vector<Day> PublishedDays(const PublishedCountry& country, Day last);

struct CountryDay {
    std::string country;  // key form
    Day day;
};
// Every country and day with figures, by country and then day: what the count book holds, and the
// published days of the open countries up to today (a protest day without participants has the figure 0).
// An empty country keeps every country; the range is inclusive.
std::vector<CountryDay> DaysWithFigures(const Catalog& catalog, const CountBook& counts, Day today,
                                        std::string_view countryKey, DayRange range);

}  // namespace tolvane::server
