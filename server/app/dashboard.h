// The live page for organisers and the press: for each open country the day's figure, its cities as a
// table and a bar chart, the history of its protest days and the breakdown of any day, which its script
// refreshes from "dashboard/live.json". Everything comes from memory: the page is made once at start, the
// JSON from the catalogue and the counts in memory, never from the store, and today's at most once a second.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/languages.h"
#include "core/catalog.h"
#include "core/protest_service.h"
#include "http/message.h"

namespace tolvane::server {

class Dashboard {
  public:
    Dashboard(const ProtestService& service, CatalogCache& catalog, const LanguageFiles& languages,
              std::string_view basePath);

    // "dashboard", "dashboard/", its style sheet and script, and "dashboard/live.json"; nullopt for any
    // other name.
    std::optional<Response> Serve(std::string_view name, std::string_view query) const;

    // The figures of one open country ("country", the first open one when absent) on one day ("day",
    // yyyy-mm-dd; when absent today, or the latest protest day before it). Unknown country: 404.
    Response Live(std::string_view query) const;

  private:
    std::string Figures(const Catalog& catalog, const PublishedCountry* country,
                        std::optional<Day> asked) const;

    struct Made {
        std::chrono::steady_clock::time_point made;
        std::string body;
    };

    const ProtestService& service_;
    CatalogCache& catalog_;
    std::string page_;
    mutable std::mutex cacheMutex_;
    mutable std::unordered_map<std::string, Made> cache_;  // today's figures by open country
};

}  // namespace tolvane::server
