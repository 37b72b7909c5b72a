#include "routes/pages.h"

#include "common/text.h"
#include "protocol/counts.h"
#include "protocol/detail.h"
#include "protocol/geo.h"
#include "protocol/handshake.h"
#include "protocol/names.h"

namespace tolvane::server::page {

std::string Handshake(const Catalog& c, std::string_view ownGeoTemplate) {
    protocol::HandshakeSettings s{c.Setting(setting::kGeoTemplate), c.Setting(setting::kNoticeType),
                                  c.Setting(setting::kNoticeText),  c.Setting(setting::kNoticeLink),
                                  c.Setting(setting::kAppUrl),      c.Setting(setting::kAdPlacement),
                                  c.Setting(setting::kAdTestMode),  c.Setting(setting::kVideoMinutes)};
    if (s.geoTemplate.empty()) s.geoTemplate = std::string(ownGeoTemplate);
    return protocol::WriteHandshake(s);
}

std::string GeoAnswer(double latitude, double longitude, const std::optional<geo::Place>& place) {
    if (!place) return protocol::WriteGeoAnswer(latitude, longitude, {});
    return protocol::WriteGeoAnswer(latitude, longitude,
                                    {place->countryCode, place->countryName, place->city, place->locality});
}

std::string Count(const ProtestService::Counted& c) {
    return protocol::WriteCount(std::to_string(c.country), c.small.Text(c.city));
}

std::string Detail(const DayFigures& d) {
    return protocol::WriteDetail(d.simulated, d.cities, {d.others, d.small.threshold(), d.elsewhere});
}

std::string Donation(const Form& query, std::string_view donationLink) {
    // A control character (a NUL above all) has no place in a page; it is dropped before escaping.
    auto field = [&](std::string_view name) {
        std::string text;
        for (char c : query.Get(name).value_or(""))
            if (!HasControl(std::string_view(&c, 1))) text += c;
        return HtmlEscape(text);
    };
    const std::string title = field(protocol::field::kDonationTitle);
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
           field(protocol::field::kDonationText) +
           "</p>\n"
           "<p class=\"amount\">" +
           field(protocol::field::kDonationAmountLabel) + field(protocol::field::kDonationAmount) +
           " &euro;</p>\n" + action + "\n</main>\n</body>\n</html>\n";
}

}  // namespace tolvane::server::page
