#include "routes/pages.h"

#include <cstdio>

#include "common/text.h"

namespace tolvane::server::page {
namespace {

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

}  // namespace

std::string Handshake(const Catalog& c, std::string_view ownGeoTemplate) {
    std::string geo = c.Setting(setting::kGeoTemplate);
    if (geo.empty()) geo = std::string(ownGeoTemplate);
    return geo + "[" + c.Setting(setting::kNoticeType) + "|" + c.Setting(setting::kNoticeText) + "|" +
           c.Setting(setting::kNoticeLink) + "[" + c.Setting(setting::kAppUrl) + "[" +
           c.Setting(setting::kAdPlacement) + "[" + c.Setting(setting::kAdTestMode) + "[" +
           c.Setting(setting::kVideoMinutes);
}

std::string GeoAnswer(double latitude, double longitude, const std::optional<geo::Place>& place) {
    const geo::Place none;
    const geo::Place& p = place ? *place : none;
    // Line numbers matter: the app reads lines 5 to 15 only.
    return "{\n"
           "  \"latitude\": " +
           Number(latitude) +
           ",\n"
           "  \"longitude\": " +
           Number(longitude) +
           ",\n"
           "  \"lookupSource\": \"coordinates\",\n"
           "  \"countryCode\": \"" +
           PlaceValue(p.countryCode) +
           "\",\n"
           "  \"countryName\": \"" +
           PlaceValue(p.countryName) +
           "\",\n"
           "  \"city\": \"" +
           PlaceValue(p.city) +
           "\",\n"
           "  \"locality\": \"" +
           PlaceValue(p.locality) +
           "\"\n"
           "}";
}

std::string Count(const ProtestService::Counted& c) {
    return std::to_string(c.country) + "|" + c.small.Text(c.city);
}

std::string Detail(const DayFigures& d) {
    std::string out = d.simulated ? "SIMULATION" : "";
    for (const auto& [name, n] : d.cities) {
        if (!out.empty()) out += '|';
        out += name + ":" + std::to_string(n);
    }
    // The app lists a piece as it comes ("Other cities (each below 5): 3"); no city name holds ":". Once
    // it holds names that are no known place, it is more than small cities.
    if (d.others > 0) {
        if (!out.empty()) out += '|';
        out += d.elsewhere ? std::string("Other places")
                           : "Other cities (each below " + std::to_string(d.small.threshold()) + ")";
        out += ":" + std::to_string(d.others);
    }
    return out;
}

std::string Donation(const Form& query, std::string_view donationLink) {
    // A control character (a NUL above all) has no place in a page; it is dropped before escaping.
    auto field = [&](std::string_view name) {
        std::string text;
        for (char c : query.Get(name).value_or(""))
            if (!HasControl(std::string_view(&c, 1))) text += c;
        return HtmlEscape(text);
    };
    const std::string title = field("Title");
    std::string action;
    if (donationLink.empty())
        action = "<p class=\"note\">Donations cannot be received yet. Thank you for your support.</p>";
    else
        action = "<p><a class=\"donate\" href=\"" + HtmlEscape(donationLink) + "\">" + title + "</a></p>";
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>" +
           title +
           "</title>\n"
           "<style>body{font-family:sans-serif;margin:2em;text-align:center}"
           ".amount{font-size:1.6em;font-weight:bold}"
           ".donate{display:inline-block;padding:.8em 1.6em;background:#1b5e20;color:#fff;"
           "border-radius:.4em;text-decoration:none}</style>\n"
           "</head>\n<body>\n<main>\n<h1>" +
           title +
           "</h1>\n"
           "<p>" +
           field("desc") +
           "</p>\n"
           "<p class=\"amount\">" +
           field("amount") + field("donate") + " &euro;</p>\n" + action + "\n</main>\n</body>\n</html>\n";
}

}  // namespace tolvane::server::page
