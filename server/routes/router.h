// The routes under the base path. Each handler decodes its request, asks the service, and encodes the
// answer; the rules live in ProtestService and the reply forms in replies.h and pages.h.
#pragma once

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

class Router {
  public:
    using Lookup = std::function<std::optional<geo::Place>(double latitude, double longitude)>;

    // lookup may be empty: the geocoding route then answers 503.
    Router(ProtestService& service, CatalogCache& catalog, LanguageFiles languages, Lookup lookup,
           RouterConfig config);

    void Handle(Request request, HttpServer::Respond respond);
    // The handshake's template: our own geocoder, "|" where the app puts latitude and longitude.
    std::string OwnGeoTemplate() const;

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
    // The route a request was for, for the log: one of our own names, never the path or query as sent,
    // which can hold a position or an id.
    static const char* RouteName(const std::string& name);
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
};

}  // namespace tolvane::server
