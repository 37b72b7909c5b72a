#include "app/dashboard.h"

#include "app/dashboard_assets.h"
#include "app/replies.h"
#include "core/day_figures.h"
#include "core/text.h"
#include "http/form.h"

namespace tolvane::server {
namespace {

// The languages the page speaks, by the code the browser names and the language file that holds them.
struct PageLanguage {
    const char* code;
    const char* file;
};
constexpr PageLanguage kLanguages[] = {{"en", "dashboard/English.txt"},
                                       {"fr", "dashboard/French.txt"},
                                       {"de", "dashboard/German.txt"},
                                       {"es", "dashboard/Spanish.txt"}};

// {"en":{"DB_Title":"…",…},…}: the page's texts, from every language file of it there is.
std::string Texts(const LanguageFiles& languages) {
    std::string out = "{";
    for (const auto& lang : kLanguages) {
        const std::string* file = languages.Get(lang.file);
        if (!file) continue;
        if (out.size() > 1) out += ',';
        AppendJsonString(out, lang.code, true);
        out += ":{";
        bool first = true;
        std::string_view rest = *file;
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            // The last line may lack a line end: find gives npos, substr takes all that is left,
            // and the emptied rest ends the loop.
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            if (line.ends_with('\r')) line.remove_suffix(1);
            const auto bar = line.find('|');
            // Lines without a bar, blank ones among them, are skipped. Only the first bar splits,
            // so "A|b|c" gives the key A and the text b|c.
            if (bar == std::string_view::npos) continue;
            if (!first) out += ',';
            first = false;
            AppendJsonString(out, line.substr(0, bar), true);
            out += ':';
            AppendJsonString(out, line.substr(bar + 1), true);
        }
        out += '}';
    }
    return out + "}";
}

constexpr const char* kJson = "application/json; charset=utf-8";

// The search resumes after the inserted text, so a replacement that contains the mark is not
// expanded again and the loop ends. The mark must not be empty.
std::string Replace(std::string text, std::string_view mark, std::string_view by) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

}  // namespace

Dashboard::Dashboard(const ProtestService& service, CatalogCache& catalog, const LanguageFiles& languages,
                     std::string_view basePath)
    : service_(service), catalog_(catalog) {
    page_ = Replace(Replace(std::string(DashboardAsset("index.html")), "@BASE@", HtmlEscape(basePath)),
                    "@TEXTS@", Texts(languages));
}

std::optional<Response> Dashboard::Serve(std::string_view name, std::string_view query) const {
    // The page loads and asks nothing but this server's own files.
    if (name == "dashboard" || name == "dashboard/")
        return reply::Page(
            page_,
            "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
            "img-src 'self' data:; frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
    if (name == "dashboard/live.json") return Live(query);
    if (name == "dashboard/dashboard.css")
        return reply::Text(std::string(DashboardAsset("dashboard.css")), "text/css; charset=utf-8");
    if (name == "dashboard/dashboard.js")
        return reply::Text(std::string(DashboardAsset("dashboard.js")), "text/javascript; charset=utf-8");
    return std::nullopt;
}

Response Dashboard::Live(std::string_view query) const {
    const auto form = Form::Parse(query);
    if (!form) return reply::Error(400, "malformed query");
    const std::string_view countryName = form->Get("country").value_or(""),
                           dayText = form->Get("day").value_or("");
    std::optional<Day> asked;
    if (!dayText.empty() && !(asked = Day::FromIso(dayText))) return reply::Error(400, "day: use yyyy-mm-dd");

    const auto catalog = catalog_.Current();
    const auto& countries = catalog->data().countries;
    const PublishedCountry* country = nullptr;  // none when no country is open
    if (!countryName.empty()) {
        country = GoodName(countryName) ? catalog->Country(NameKey(countryName)) : nullptr;
        if (!country) return reply::Error(404, "no such open country");
    } else {
        // The page opens where most people take part today; on a tie, or a day nobody has yet, the first
        // by name (the list is by name).
        const Day today = service_.Today();
        std::int64_t most = -1;
        for (const auto& c : countries)
            if (const std::int64_t n = TotalOf(*catalog, service_.counts(), NameKey(c.name), today); n > most)
                country = &c, most = n;
    }

    // The live figures, which every open page asks for every 30 s, are made at most once a second.
    if (asked) return reply::Text(Figures(*catalog, country, asked), kJson);
    const std::string key = country ? country->name : "";
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(cacheMutex_);
    auto& cached = cache_[key];
    if (cached.body.empty() || now - cached.made >= std::chrono::seconds(1))
        cached = {now, Figures(*catalog, country, asked)};
    return reply::Text(cached.body, kJson);
}

std::string Dashboard::Figures(const Catalog& catalog, const PublishedCountry* country,
                               std::optional<Day> asked) const {
    const auto& countries = catalog.data().countries;
    const Day today = service_.Today();
    std::string out = "{\"countries\":[";
    for (const auto& c : countries) {
        if (&c != &countries.front()) out += ',';
        AppendJsonString(out, c.name);
    }
    out += "],\"today\":\"" + today.ToIso() + "\"";
    if (!country) return out + "}";

    const std::string key = NameKey(country->name);
    const auto days = PublishedDays(*country, today);
    const Day shown = asked ? *asked : days.empty() ? today : days.back();
    const DayFigures figures = FiguresOf(catalog, service_.counts(), key, shown);
    out += ",\"country\":";
    AppendJsonString(out, country->name);
    out += ",\"day\":\"" + shown.ToIso() + "\",\"simulated\":" + (figures.simulated ? "true" : "false") +
           ",\"total\":" + std::to_string(figures.total) +
           ",\"below\":" + std::to_string(figures.small.threshold()) + ",\"cities\":[";
    for (std::size_t i = 0; i < figures.cities.size(); ++i) {
        out += i ? ",[" : "[";
        AppendJsonString(out, figures.cities[i].first);
        out += ',' + std::to_string(figures.cities[i].second) + ']';
    }
    out += "],\"others\":" + std::to_string(figures.others) +
           ",\"elsewhere\":" + (figures.elsewhere ? "true" : "false") + ",\"history\":[";
    for (std::size_t i = 0; i < days.size(); ++i) {
        out += i ? ",[\"" : "[\"";
        out +=
            days[i].ToIso() + "\"," + std::to_string(TotalOf(catalog, service_.counts(), key, days[i])) + ",";
        out += Catalog::Simulation(*country, days[i]) ? "true]" : "false]";
    }
    return out + "]}";
}

}  // namespace tolvane::server
