// The live page for organisers and the press: for each open country the day's figure, its cities as a
// table, a bar chart and a map, the history of its protest days and the breakdown of any day, which its
// script refreshes from "dashboard/live.json" and "dashboard/map.svg"; the page's link preview shows
// "dashboard/card.png". Everything comes from memory: the page is made once at start, the
// JSON from the catalogue and the counts in memory, never from the store, and today's at most once a second.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/catalog.h"
#include "core/protest_service.h"
#include "http/message.h"
#include "routes/country_map.h"
#include "routes/languages.h"

namespace tolvane::server {

// A language the page speaks: the code the browser names (the app's locale of it as a BCP 47 tag: "fr",
// "zh-TW") and the name of its files: "dashboard/NAME.txt" holds the page's texts, "NAME.txt" the app's,
// whose month names write dates where the browser's Intl lacks the language. Right to left where the
// app's texts are.
struct PageLanguage {
    std::string code, name;
    bool rtl = false;
};
// Every language of the app.
const std::vector<PageLanguage>& PageLanguages();

class Dashboard {
  public:
    // maps may be null (no geocoder): the page then has no map and its card none either.
    Dashboard(const ProtestService& service, CatalogCache& catalog, const LanguageFiles& languages,
              std::string_view basePath, std::string_view publicBase, const CountryMaps* maps);

    // "dashboard", "dashboard/", its style sheet and scripts, "dashboard/live.json", "dashboard/map.svg",
    // "dashboard/card.png" and the counter to embed, "dashboard/embed" with its own style sheet and
    // script; nullopt for any other name.
    std::optional<Response> Serve(std::string_view name, std::string_view query) const;

    // The figures of one open country ("country", the first open one when absent) on one day ("day",
    // yyyy-mm-dd; when absent today, or the latest protest day before it). Unknown country: 404.
    Response Live(std::string_view query) const;

    // The country's map on that day, with the same query as Live (and "lang"); 404 for a country the
    // geocoder has no borders for.
    Response Map(std::string_view query) const;
    // The link preview's picture of one country, day and language ("lang"; English when the page has no
    // such language). The day must be one of the country's protest days or today.
    Response Card(std::string_view query) const;

  private:
    // What a query asks for: the open country (the default one when absent; null when none is open) and
    // the day, if one is named. An error reply when the query is malformed or the country unknown.
    struct Asked {
        std::shared_ptr<const Catalog> catalog;
        const PublishedCountry* country = nullptr;
        std::optional<Day> day;
        std::string lang;  // one the page speaks
    };
    std::optional<Response> Parse(std::string_view query, Asked* asked) const;
    std::string Text(const std::string& lang, const std::string& key) const;
    MapTexts MapWords(const std::string& lang, const PublishedCountry& country,
                      const DayFigures& figures) const;
    std::string Meta(std::string_view query) const;

    std::string Figures(const Catalog& catalog, const PublishedCountry* country,
                        std::optional<Day> asked) const;

    struct Made {
        std::chrono::steady_clock::time_point made;
        std::string body;
    };

    const ProtestService& service_;
    CatalogCache& catalog_;
    std::string page_, embed_;
    std::string base_, publicBase_;
    const CountryMaps* maps_;
    // By language code, the page's texts.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> texts_;
    mutable std::mutex cacheMutex_;
    mutable std::unordered_map<std::string, Made> cache_;       // today's figures by open country
    mutable std::unordered_map<std::string, Made> maps_cache_;  // today's maps by country and language
    mutable std::mutex cardMutex_;  // held while a card renders: one at a time, whatever the requests
    mutable std::unordered_map<std::string, Made> cards_;  // by country, day and language
};

}  // namespace tolvane::server
