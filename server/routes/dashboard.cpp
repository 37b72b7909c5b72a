#include "routes/dashboard.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "common/text.h"
#include "core/day_figures.h"
#include "http/form.h"
#include "platform/system_language.h"
#include "routes/card.h"
#include "routes/dashboard_assets.h"
#include "routes/replies.h"

namespace tolvane::server {

// The app's languages, in its order, each under its locale written as a BCP 47 tag: the app's own table,
// so that the page never speaks a language the app does not, nor names one differently.
const std::vector<PageLanguage>& PageLanguages() {
    static const std::vector<PageLanguage> languages = [] {
        std::vector<PageLanguage> out;
        for (const std::string& name : LanguageNames()) {
            if (name == "Unknown") continue;
            std::string code = LocaleOfLanguage(name);
            std::replace(code.begin(), code.end(), '_', '-');
            out.push_back({code, name, IsRightToLeft(name)});
        }
        return out;
    }();
    return languages;
}

namespace {

// How the server writes numbers and dates in the map's titles and on the card, where it has no Intl: the
// thousands separator, and the separator of day, month and year (day first in every language here).
struct Writing {
    const char* code;
    const char* group;
    char date;
};
constexpr Writing kWriting[] = {{"en", ",", '/'}, {"fr", "\u202f", '/'}, {"de", ".", '.'}, {"es", ".", '/'}};

bool RightToLeft(std::string_view lang) {
    for (const auto& l : PageLanguages())
        if (l.code == lang) return l.rtl;
    return false;
}

const Writing& WritingOf(std::string_view lang) {
    for (const auto& w : kWriting)
        if (lang == w.code) return w;
    return kWriting[0];
}

std::string DateIn(Day day, std::string_view lang) {
    const std::string iso = day.ToIso();  // yyyy-mm-dd
    const char separator = WritingOf(lang).date;
    return iso.substr(8, 2) + separator + iso.substr(5, 2) + separator + iso.substr(0, 4);
}

// The day a query shows: the one asked for, else today when it is a protest day, else the latest one.
Day Shown(const PublishedCountry& country, std::optional<Day> asked, Day today) {
    if (asked) return *asked;
    const auto days = PublishedDays(country, today);
    return days.empty() ? today : days.back();
}

// Each line "KEY|text" of a language file.
template <typename Each>
void ForEachText(std::string_view rest, Each each) {
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const auto bar = line.find('|');
        if (bar != std::string_view::npos) each(line.substr(0, bar), line.substr(bar + 1));
    }
}

// {"en":{"dir":"ltr","months":"January,…","texts":{"DB_Title":"…",…}},…}: the page's texts, from every
// language file of it there is; only the keys named, when some are.
std::string Texts(const LanguageFiles& languages, std::initializer_list<std::string_view> only = {}) {
    std::string out = "{";
    for (const auto& lang : PageLanguages()) {
        const std::string* file = languages.Get("dashboard/" + lang.name + ".txt");
        if (!file) continue;
        if (out.size() > 1) out += ',';
        AppendJsonString(out, lang.code, true);
        out += lang.rtl ? ":{\"dir\":\"rtl\"" : ":{\"dir\":\"ltr\"";
        if (const std::string* app = languages.Get(lang.name + ".txt"))
            ForEachText(*app, [&](std::string_view key, std::string_view text) {
                if (key != "CP_Months") return;
                out += ",\"months\":";
                AppendJsonString(out, text, true);
            });
        out += ",\"texts\":{";
        bool first = true;
        ForEachText(*file, [&](std::string_view key, std::string_view text) {
            if (only.size() && std::find(only.begin(), only.end(), key) == only.end()) return;
            if (!first) out += ',';
            first = false;
            AppendJsonString(out, key, true);
            out += ':';
            AppendJsonString(out, text, true);
        });
        out += "}}";
    }
    return out + "}";
}

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kSvg = "image/svg+xml; charset=utf-8";

std::string Replace(std::string text, std::string_view mark, std::string_view by) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

}  // namespace

Dashboard::Dashboard(const ProtestService& service, CatalogCache& catalog, const LanguageFiles& languages,
                     std::string_view basePath, std::string_view publicBase, const CountryMaps* maps)
    : service_(service), catalog_(catalog), base_(basePath), publicBase_(publicBase), maps_(maps) {
    page_ = Replace(Replace(std::string(DashboardAsset("index.html")), "@BASE@", HtmlEscape(basePath)),
                    "@TEXTS@", Texts(languages));
    embed_ =
        Replace(Replace(std::string(DashboardAsset("embed.html")), "@BASE@", HtmlEscape(basePath)), "@TEXTS@",
                // The counter is framed in other sites' pages: it carries the few texts it shows.
                Texts(languages, {"DB_Title", "DB_Today", "DB_Latest", "DB_Participants", "DB_Simulation",
                                  "DB_No_Country", "DB_Error"}));
    for (const auto& lang : PageLanguages())
        if (const std::string* file = languages.Get("dashboard/" + lang.name + ".txt"))
            ForEachText(*file, [&](std::string_view key, std::string_view text) {
                texts_[lang.code][std::string(key)] = std::string(text);
            });
}

std::string Dashboard::Text(const std::string& lang, const std::string& key) const {
    for (const std::string& code : {lang, std::string("en")})
        if (const auto file = texts_.find(code); file != texts_.end())
            if (const auto text = file->second.find(key); text != file->second.end()) return text->second;
    return key;
}

std::optional<Response> Dashboard::Parse(std::string_view query, Asked* asked) const {
    const auto form = Form::Parse(query);
    if (!form) return reply::Error(400, "malformed query");
    const std::string_view countryName = form->Get("country").value_or(""),
                           dayText = form->Get("day").value_or(""), lang = form->Get("lang").value_or("");
    if (!dayText.empty() && !(asked->day = Day::FromIso(dayText)))
        return reply::Error(400, "day: use yyyy-mm-dd");
    // A language the page does not speak is read in English, as the page itself does.
    asked->lang = texts_.contains(std::string(lang)) ? std::string(lang) : "en";

    asked->catalog = catalog_.Current();
    const Catalog& catalog = *asked->catalog;
    if (!countryName.empty()) {
        asked->country = GoodName(countryName) ? catalog.Country(NameKey(countryName)) : nullptr;
        if (!asked->country) return reply::Error(404, "no such open country");
        return std::nullopt;
    }
    // The page opens where most people take part today; on a tie, or a day nobody has yet, the first by
    // name (the list is by name).
    const Day today = service_.Today();
    std::int64_t most = -1;
    for (const auto& c : catalog.data().countries)
        if (const std::int64_t n = TotalOf(catalog, service_.counts(), NameKey(c.name), today); n > most)
            asked->country = &c, most = n;
    return std::nullopt;
}

std::optional<Response> Dashboard::Serve(std::string_view name, std::string_view query) const {
    // The page loads and asks nothing but this server's own files.
    if (name == "dashboard" || name == "dashboard/")
        return reply::Page(
            Replace(page_, "@META@", Meta(query)),
            "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
            "img-src 'self' data:; frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
    // The counter that other sites put in a frame: the one page any site may frame. It keeps no cookie
    // and no storage, and runs only its own script.
    if (name == "dashboard/embed")
        return reply::Page(embed_,
                           "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
                           "img-src 'self' data:; frame-ancestors *; base-uri 'none'; form-action 'none'");
    if (name == "dashboard/live.json") return Live(query);
    if (name == "dashboard/map.svg") return Map(query);
    if (name == "dashboard/card.png") return Card(query);
    if (name == "dashboard/dashboard.css")
        return reply::Text(std::string(DashboardAsset("dashboard.css")), "text/css; charset=utf-8");
    for (const char* script : {"dashboard.js", "words.js", "embed.js"})
        if (name == std::string("dashboard/") + script)
            return reply::Text(std::string(DashboardAsset(script)), "text/javascript; charset=utf-8");
    if (name == "dashboard/embed.css")
        return reply::Text(std::string(DashboardAsset("embed.css")), "text/css; charset=utf-8");
    return std::nullopt;
}

Response Dashboard::Live(std::string_view query) const {
    Asked asked;
    if (auto error = Parse(query, &asked)) return std::move(*error);
    const Catalog& catalog = *asked.catalog;
    const PublishedCountry* country = asked.country;
    const std::optional<Day> day = asked.day;

    // The live figures, which every open page asks for every 30 s, are made at most once a second.
    if (day) return reply::Text(Figures(catalog, country, day), kJson);
    const std::string key = country ? country->name : "";
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(cacheMutex_);
    auto& cached = cache_[key];
    if (cached.body.empty() || now - cached.made >= std::chrono::seconds(1))
        cached = {now, Figures(catalog, country, day)};
    return reply::Text(cached.body, kJson);
}

MapTexts Dashboard::MapWords(const std::string& lang, const PublishedCountry& country,
                             const DayFigures& figures) const {
    MapTexts words;
    words.group = WritingOf(lang).group;
    words.simulation = Text(lang, "DB_Simulation");
    words.title = country.name + ", " + DateIn(figures.day, lang) + ": " +
                  GroupedNumber(figures.total, words.group) + " " + Text(lang, "DB_Participants") +
                  (figures.simulated ? " (" + words.simulation + ")" : "");
    words.description =
        Replace(Text(lang, "DB_Map_Note"), "{n}", GroupedNumber(figures.small.threshold(), words.group));
    return words;
}

Response Dashboard::Map(std::string_view query) const {
    Asked asked;
    if (auto error = Parse(query, &asked)) return std::move(*error);
    if (!asked.country) return reply::Error(404, "no country is open");
    const CountryMap* map = maps_ ? maps_->Of(asked.country->name) : nullptr;
    if (!map) return reply::Error(404, "no map of this country");
    auto make = [&] {
        const DayFigures figures = FiguresOf(*asked.catalog, service_.counts(), NameKey(asked.country->name),
                                             Shown(*asked.country, asked.day, service_.Today()));
        return MapSvg(*map, figures.cities, figures.simulated, MapWords(asked.lang, *asked.country, figures));
    };
    // Today's maps, asked for with every refresh of every open page, are made at most once a second.
    if (asked.day) return reply::Text(make(), kSvg);
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(cacheMutex_);
    auto& cached = maps_cache_[asked.country->name + '\n' + asked.lang];
    if (cached.body.empty() || now - cached.made >= std::chrono::seconds(1)) cached = {now, make()};
    return reply::Text(cached.body, kSvg);
}

Response Dashboard::Card(std::string_view query) const {
    Asked asked;
    if (auto error = Parse(query, &asked)) return std::move(*error);
    if (!asked.country) return reply::Error(404, "no country is open");
    const Day today = service_.Today();
    const Day day = Shown(*asked.country, asked.day, today);
    // Only the days the dashboard shows, so that the cards kept stay few.
    const auto days = PublishedDays(*asked.country, today);
    if (day != today && std::find(days.begin(), days.end(), day) == days.end())
        return reply::Error(404, "not a protest day of this country");

    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(cardMutex_);
    auto& cached = cards_[asked.country->name + '\n' + day.ToIso() + '\n' + asked.lang];
    if (cached.body.empty() || now - cached.made >= std::chrono::minutes(1)) {
        const DayFigures figures =
            FiguresOf(*asked.catalog, service_.counts(), NameKey(asked.country->name), day);
        const MapTexts words = MapWords(asked.lang, *asked.country, figures);
        const CardTexts texts{asked.country->name,
                              DateIn(day, asked.lang),
                              GroupedNumber(figures.total, words.group),
                              Text(asked.lang, "DB_Participants"),
                              figures.simulated ? words.simulation : "",
                              RightToLeft(asked.lang)};
        std::string error;
        auto png =
            RenderPng(CardSvg(texts, maps_ ? maps_->Of(asked.country->name) : nullptr, figures.cities, words),
                      kCardWidth, kCardHeight, &error);
        if (!png) {
            std::fprintf(stderr, "tolvane-server: the dashboard's card could not be made: %s\n",
                         error.c_str());
            return reply::Error(500, "card not rendered");
        }
        cached = {now, std::move(*png)};
    }
    Response r = reply::Text(cached.body, "image/png");
    r.headers = {{"Cache-Control", "public, max-age=60"}};
    return r;
}

// The tags messengers and social networks read for a link's preview: the country, the day and its
// figure, and the card. Nothing for a query the page would not show (it then says so itself).
std::string Dashboard::Meta(std::string_view query) const {
    Asked asked;
    if (Parse(query, &asked) || !asked.country) return "";
    const Day day = Shown(*asked.country, asked.day, service_.Today());
    const DayFigures figures =
        FiguresOf(*asked.catalog, service_.counts(), NameKey(asked.country->name), day);
    const MapTexts words = MapWords(asked.lang, *asked.country, figures);
    std::string card = publicBase_ + base_ + "dashboard/card.png?";
    card += "country=" + PercentEncode(asked.country->name) + "&day=" + day.ToIso() + "&lang=" + asked.lang;
    auto tag = [](const char* attribute, const char* name, const std::string& content) {
        return std::string("<meta ") + attribute + "=\"" + name + "\" content=\"" + HtmlEscape(content) +
               "\">\n";
    };
    const std::string title = "Tolvane · " + asked.country->name + " · " + DateIn(day, asked.lang);
    return tag("property", "og:title", title) + tag("property", "og:description", words.title) +
           tag("property", "og:type", "website") + tag("property", "og:image", card) +
           tag("property", "og:image:width", std::to_string(kCardWidth)) +
           tag("property", "og:image:height", std::to_string(kCardHeight)) +
           tag("property", "og:image:alt", words.title) + tag("name", "twitter:card", "summary_large_image");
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
    const Day shown = Shown(*country, asked, today);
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
