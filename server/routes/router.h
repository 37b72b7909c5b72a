// The routes under the base path. Each handler decodes its request, asks the service, and encodes the
// answer; the rules live in ProtestService and the reply forms in replies.h and pages.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/protest_service.h"
#include "geocoder/geocoder.h"
#include "http/form.h"
#include "http/http_server.h"
#include "metrics/metrics.h"
#include "routes/dashboard.h"
#include "routes/languages.h"
#include "routes/web_app.h"

namespace tolvane::server {

struct RouterConfig {
    std::string basePath = "/tolvane/";  // begins and ends with "/"
    std::string publicBase;              // "http://host:port", the address clients reach us at
    std::vector<std::string> trustedProxies;
    std::string webApp;  // the built web app's folder, served under basePath + "app/"; "" for none
    // The countries' outlines and towns for the dashboard's map and card; none without a geocoder.
    std::shared_ptr<const CountryMaps> maps;
    // Why the server cannot serve now ("" when it can), for basePath + "health"; empty: always healthy.
    std::function<std::string()> health;
};

// The path of the health check under the base path: 200 "ok", or 503 and the reason.
inline constexpr const char* kHealthPath = "health";

// The path of the reverse-geocoding answer under the base path.
inline constexpr const char* kGeocodePath = "geocode";

// What the router measures while the server is watched: every request by its route and status, and the
// time until its answer (the router's; a 503 of the HTTP front's reply deadline is not seen here) by route.
class RouteMetrics {
  public:
    // Every status the routes answer with; anything else is counted in a last slot, "other".
    static constexpr std::array<int, 8> kCodes = {200, 301, 400, 404, 405, 415, 500, 503};
    static constexpr std::size_t kOtherCode = kCodes.size();

    RouteMetrics();
    void Answered(std::size_t route, int status, std::uint64_t nanoseconds) noexcept;
    // route: an index in Router::RouteNames(); code: an index in kCodes, or kOtherCode.
    std::uint64_t Requests(std::size_t route, std::size_t code) const {
        return routes_[route].requests[code].Value();
    }
    metrics::Histogram::Reading Seconds(std::size_t route) const { return routes_[route].seconds.Read(); }

  private:
    struct Route {
        std::array<metrics::Counter, kCodes.size() + 1> requests;
        metrics::Histogram seconds{metrics::LatencyBounds(), 1e9};
    };
    std::unique_ptr<Route[]> routes_;
};

class Router {
  public:
    using Lookup = std::function<std::optional<geo::Place>(double latitude, double longitude)>;

    // lookup may be empty: the geocoding route then answers 503. metrics, when given, must outlive every
    // request the router is handed.
    Router(ProtestService& service, CatalogCache& catalog, LanguageFiles languages, Lookup lookup,
           RouterConfig config, RouteMetrics* metrics = nullptr);

    void Handle(Request request, HttpServer::Respond respond);
    // The handshake's template: our own geocoder, "|" where the app puts latitude and longitude.
    std::string OwnGeoTemplate() const;

    // The routes as the log and the metrics name them: our own names, never the path or query as sent,
    // which can hold a position or an id. The last is "(other)".
    static const std::vector<std::string_view>& RouteNames();
    // The index in RouteNames() of the route a decoded name under the base path is for.
    static std::size_t RouteOf(const std::string& name);

  private:
    void Route(const Request& request, const std::string& name, std::string_view query,
               HttpServer::Respond& respond);
    // The app's scripts: a form POSTed to one name, each answered by its handler.
    using ScriptHandler = void (Router::*)(const Request& request, const Form& form,
                                           HttpServer::Respond& respond);
    struct ScriptRoute {
        const char* name;
        ScriptHandler handler;
    };
    static const std::vector<ScriptRoute>& Scripts();
    void Handshake(const Request& request, const Form& form, HttpServer::Respond& respond);
    void Register(const Request& request, const Form& form, HttpServer::Respond& respond);
    void Participate(const Request& request, const Form& form, HttpServer::Respond& respond);
    void Count(const Request& request, const Form& form, HttpServer::Respond& respond);
    void Detail(const Request& request, const Form& form, HttpServer::Respond& respond);
    void Contact(const Request& request, const Form& form, HttpServer::Respond& respond);
    Response File(const std::string& name, std::string_view query, std::string_view acceptEncoding);

    ProtestService& service_;
    CatalogCache& catalog_;
    LanguageFiles languages_;
    Lookup lookup_;
    RouterConfig config_;
    Dashboard dashboard_;
    WebApp webApp_;
    RouteMetrics* const metrics_;
};

}  // namespace tolvane::server
