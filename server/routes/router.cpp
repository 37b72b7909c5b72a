#include "routes/router.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "common/text.h"
#include "core/allowance.h"
#include "protocol/geo.h"
#include "protocol/names.h"
#include "routes/open_data.h"
#include "routes/pages.h"
#include "routes/replies.h"

namespace tolvane::server {
namespace {

bool FormContent(const std::string& type) {
    return type.empty() || type.starts_with("application/x-www-form-urlencoded");
}

// Decimal degrees as the app writes them ("48.85", "-4E-05"): no blank, no hexadecimal, no "nan".
std::optional<double> Coordinate(std::optional<std::string_view> text, double bound) {
    if (!text || text->empty() || text->size() > 40) return std::nullopt;
    const char* first = text->data();
    const char* last = first + text->size();
    double v = 0;
    const auto [end, error] = std::from_chars(first, last, v, std::chars_format::general);
    if (error != std::errc() || end != last || !std::isfinite(v) || std::fabs(v) > bound) return std::nullopt;
    return v;
}

}  // namespace

const std::vector<std::string_view>& Router::RouteNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const ScriptRoute& script : Scripts()) n.push_back(script.name);
        for (const char* other : {kGeocodePath, kHealthPath, protocol::kDonationPage, protocol::kCountries,
                                  protocol::kLanguagesFolder, protocol::kCitiesPrefix, protocol::kDatesPrefix,
                                  "app/", "dashboard/", "data/", "(other)"})
            n.push_back(other);
        return n;
    }();
    return names;
}

std::size_t Router::RouteOf(const std::string& name) {
    const auto& names = RouteNames();
    auto at = [&](std::string_view route) {
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), route) - names.begin());
    };
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        if (name == names[i]) return i;
    // Those named by their beginning; the cities' files before the dates', whose name begins theirs.
    for (std::string_view prefix : {protocol::kLanguagesFolder, protocol::kCitiesPrefix,
                                    protocol::kDatesPrefix, "app/", "dashboard/", "data/"})
        if (name.starts_with(prefix)) return at(prefix);
    if (name == "app" || name == "dashboard") return at(name + "/");
    return names.size() - 1;
}

RouteMetrics::RouteMetrics() : routes_(std::make_unique<Route[]>(Router::RouteNames().size())) {}

void RouteMetrics::Answered(std::size_t route, int status, std::uint64_t nanoseconds) noexcept {
    const auto code = std::find(kCodes.begin(), kCodes.end(), status) - kCodes.begin();
    routes_[route].requests[static_cast<std::size_t>(code)].Add();
    routes_[route].seconds.Observe(nanoseconds);
}

Router::Router(ProtestService& service, CatalogCache& catalog, LanguageFiles languages, Lookup lookup,
               RouterConfig config, RouteMetrics* metrics)
    : service_(service),
      catalog_(catalog),
      languages_(std::move(languages)),
      lookup_(std::move(lookup)),
      config_(std::move(config)),
      dashboard_(service_, catalog_, languages_, config_.basePath, config_.publicBase, config_.maps.get()),
      webApp_(config_.webApp),
      metrics_(metrics) {}

std::string Router::OwnGeoTemplate() const {
    return protocol::GeoTemplate(config_.publicBase + config_.basePath + kGeocodePath);
}

void Router::Handle(Request request, HttpServer::Respond respond) {
    const auto q = request.target.find('?');
    const std::string_view path = std::string_view(request.target).substr(0, q);
    const std::string_view query =
        q == std::string::npos ? std::string_view() : std::string_view(request.target).substr(q + 1);
    std::optional<std::string> name;
    if (path.starts_with(config_.basePath)) name = PercentDecode(path.substr(config_.basePath.size()), false);
    const std::size_t route = name ? RouteOf(*name) : RouteNames().size() - 1;
    if (metrics_)
        respond = [respond = std::move(respond), metrics = metrics_, route,
                   start = std::chrono::steady_clock::now()](Response r) {
            metrics->Answered(route, r.status, metrics::NanosecondsSince(start));
            respond(std::move(r));
        };
    try {
        if (!path.starts_with(config_.basePath)) return respond(reply::Error(404, "not found"));
        if (!name) return respond(reply::Error(400, "malformed path"));
        Route(request, *name, query, respond);
    } catch (const std::exception&) {
        // The route's name only: the target, and a message built from the request, could hold a
        // position or an id.
        std::fprintf(stderr, "tolvane-server: internal error on route %s\n",
                     std::string(RouteNames()[route]).c_str());
        respond(reply::Error(500, "internal error"));
    }
}

const std::vector<Router::ScriptRoute>& Router::Scripts() {
    static const std::vector<ScriptRoute> scripts = {
        {protocol::kHandshake, &Router::Handshake},     {protocol::kRegister, &Router::Register},
        {protocol::kParticipate, &Router::Participate}, {protocol::kCount, &Router::Count},
        {protocol::kDetail, &Router::Detail},           {protocol::kContact, &Router::Contact},
    };
    return scripts;
}

void Router::Route(const Request& request, const std::string& name, std::string_view query,
                   HttpServer::Respond& respond) {
    for (const ScriptRoute& script : Scripts()) {
        if (name != script.name) continue;
        if (request.method != "POST") return respond(reply::MethodNotAllowed("POST"));
        if (!FormContent(request.contentType)) return respond(reply::Error(415, "send a URL-encoded form"));
        const auto form = Form::Parse(request.body);
        if (!form) return respond(reply::Error(400, "malformed form"));
        return (this->*script.handler)(request, *form, respond);
    }
    if (request.method != "GET" && request.method != "HEAD")
        return respond(reply::MethodNotAllowed("GET, HEAD"));
    if (name == kHealthPath) {
        const std::string trouble = config_.health ? config_.health() : "";
        Response r = trouble.empty() ? reply::Text("ok") : reply::Error(503, trouble);
        r.headers.push_back({"Cache-Control", "no-store"});
        return respond(std::move(r));
    }
    if (name == "app" || name.starts_with("app/")) {
        if (!webApp_.Enabled()) return respond(reply::Error(404, "the web app is not served here"));
        if (name == "app") {  // the page's own addresses are relative to the folder
            Response r = reply::Error(301, "moved to app/");
            r.headers.push_back({"Location", config_.basePath + "app/"});
            return respond(std::move(r));
        }
        return respond(webApp_.Serve(name.substr(4), request.acceptEncoding));
    }
    respond(File(name, query, request.acceptEncoding));
}

namespace {

std::string_view Field(const Form& form, std::string_view name) { return form.Get(name).value_or(""); }

}  // namespace

void Router::Handshake(const Request&, const Form&, HttpServer::Respond& respond) {
    respond(reply::Text(page::Handshake(*catalog_.Current(), OwnGeoTemplate())));
}

void Router::Register(const Request& request, const Form& form, HttpServer::Respond& respond) {
    const auto client = ClientAddress(request.peer, request.forwardedFor, config_.trustedProxies);
    service_.Register(Field(form, protocol::field::kUser), Field(form, protocol::field::kCountry), client,
                      [respond](auto r) { respond(reply::Participation(r)); });
}

void Router::Participate(const Request&, const Form& form, HttpServer::Respond& respond) {
    service_.Participate(Field(form, protocol::field::kUser), Field(form, protocol::field::kCountry),
                         Field(form, protocol::field::kCity), Field(form, protocol::field::kDate),
                         [respond](auto r) { respond(reply::Participation(r)); });
}

void Router::Count(const Request&, const Form& form, HttpServer::Respond& respond) {
    const auto counts =
        service_.Count(Field(form, protocol::field::kCountry), Field(form, protocol::field::kCity),
                       Field(form, protocol::field::kDate));
    if (!counts) return respond(reply::Error(400, "idCountry, idCity and idDate (dd/MM/yyyy) are needed"));
    respond(reply::Text(page::Count(*counts)));
}

void Router::Detail(const Request&, const Form& form, HttpServer::Respond& respond) {
    const auto detail =
        service_.Detail(Field(form, protocol::field::kCountry), Field(form, protocol::field::kDate));
    if (!detail) return respond(reply::Error(400, "idCountry and idDate (dd/MM/yyyy) are needed"));
    respond(reply::Text(page::Detail(*detail)));
}

void Router::Contact(const Request& request, const Form& form, HttpServer::Respond& respond) {
    const auto client = ClientAddress(request.peer, request.forwardedFor, config_.trustedProxies);
    service_.Contact(Field(form, protocol::field::kFrom), Field(form, protocol::field::kSubject),
                     Field(form, protocol::field::kMessage), client,
                     [respond](auto r) { respond(reply::Contact(r)); });
}

Response Router::File(const std::string& name, std::string_view query, std::string_view acceptEncoding) {
    if (name.starts_with(protocol::kLanguagesFolder)) {
        const std::string file = name.substr(std::string_view(protocol::kLanguagesFolder).size());
        const auto* text = languages_.Get(file);
        if (!text) return reply::Error(404, "no such language file");
        const auto* gzipped = languages_.Gzipped(file);
        const bool gzip = gzipped && ContentCoding(acceptEncoding, false, true) == "gzip";
        Response r = reply::Text(gzip ? *gzipped : *text);
        if (gzipped) r.headers.push_back({"Vary", "Accept-Encoding"});
        if (gzip) r.headers.push_back({"Content-Encoding", "gzip"});
        return r;
    }
    if (name == kGeocodePath) {
        const auto form = Form::Parse(query);
        if (!form) return reply::Error(400, "malformed query");
        const auto lat = Coordinate(form->Get(protocol::field::kLatitude), 90),
                   lon = Coordinate(form->Get(protocol::field::kLongitude), 180);
        if (!lat || !lon) return reply::Error(400, "latitude and longitude are needed, in degrees");
        if (!lookup_) return reply::Error(503, "the geocoder is not loaded");
        return reply::Text(page::GeoAnswer(*lat, *lon, lookup_(*lat, *lon)),
                           "application/json; charset=utf-8");
    }
    if (auto r = dashboard_.Serve(name, query)) return std::move(*r);
    if (name == "data/counts.csv" || name == "data/counts.json")
        return open_data::Reply(name.ends_with(".csv") ? open_data::Format::Csv : open_data::Format::Json,
                                query, catalog_.Current(), service_.counts(), service_.Today());
    auto catalog = catalog_.Current();
    if (name == protocol::kDonationPage) {
        auto form = Form::Parse(query);
        if (!form) return reply::Error(400, "malformed query");
        return reply::DonationPage(page::Donation(*form, catalog->Setting(setting::kDonationLink)));
    }
    if (const auto* body = catalog->File(NameKey(name))) return reply::Text(*body);
    return reply::Error(404, "not found");
}

}  // namespace tolvane::server
