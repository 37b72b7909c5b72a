// The whole server put together from its layers, and taken down in the one order that loses no
// acknowledged write. serve runs it behind its HTTP front; the tests and the fuzz targets hand requests to
// its router in process, over the same parts.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/day.h"
#include "core/allowance.h"
#include "core/batch_writer.h"
#include "core/catalog.h"
#include "core/count_book.h"
#include "core/housekeeper.h"
#include "core/mailer.h"
#include "core/protest_service.h"
#include "core/refresher.h"
#include "geocoder/geocoder.h"
#include "http/http_server.h"
#include "routes/languages.h"
#include "routes/router.h"
#include "store/store.h"

namespace tolvane::server {

// What the routes and the published names take from the place table.
struct Places {
    Router::Lookup lookup;                       // empty: the geocoding route answers 503
    std::shared_ptr<const Spellings> spellings;  // null: names the published data lacks stay in key form
    std::shared_ptr<const KnownPlaces> towns;    // null: only the admin's cities are known places
    std::shared_ptr<const CountryMaps> maps;     // null: the dashboard has no map
};
// The lookup, the spellings and the maps of a loaded geocoder; a null one gives none.
Places PlacesOf(std::shared_ptr<geo::Geocoder> geocoder);

struct HttpFront {
    std::string host;
    std::uint16_t port = 0;  // 0: a free port
    int threads = 1;
    HttpLimits limits;
    TlsFiles tls;
};

struct ServerSetup {
    ServerClock clock = ServerClock::System();
    // None: nothing listens, and requests reach router() in process.
    std::optional<HttpFront> http;
    int writers = 1;  // batches that may commit at once
    std::size_t batch = 2048;
    // Runs once, on a syncer thread, when the disk did not confirm a write (lostWrite() is true by then).
    std::function<void()> onLostWrite;
    SharedAllowance newUsers;
    int contactsPerHour = 0;         // stored per client; 0: no limit
    int contactsPerHourNetwork = 0;  // stored per /24 (IPv4) or /48 (IPv6); 0: no limit
    int contactsStoredPerHour = 0;   // stored from all clients together; 0: no limit
    int mailsPerHour = 0;            // handed to the mail command; 0: no limit
    PrefixLengths prefixes;
    std::vector<std::string> mailCommand;  // empty: messages are stored, not mailed
    int keepContactDays = 30;
    int keepUserDays = 400;  // a user not seen (registered or taking part) for as long is deleted
    // The refresher and the housekeeper on threads of their own. Without them the store changes only by
    // the requests, so that a fuzzing input gives the same run each time.
    bool background = true;
    std::chrono::milliseconds refreshPeriod{2000};
    // Where the refresher reads (a streaming replica of the store); null: the store itself. Never written.
    std::shared_ptr<StoreReader> reader;
    LanguageFiles languages;
    Places places;
    RouterConfig routes;  // its publicBase is the one below
    // The address clients reach us at (a final "/" is dropped); none: the HTTP front's own.
    std::optional<std::string> publicBase;
    // The health check answers 503 while the disk holding this folder has less room than minFreeDisk
    // ("": the disk is not watched, as for a store on another machine's PostgreSQL).
    std::string diskFolder;
    std::uint64_t minFreeDisk = std::uint64_t{64} << 20;
    // Set: the server keeps its metrics and serves them at /metrics on this front of their own, apart
    // from the public one (port 0: a free port; one thread is plenty). None: nothing is measured.
    std::optional<HttpFront> metricsHttp;
};

class Server {
  public:
    // Loads the published data and the counts from the store, then binds the HTTP front. Throws
    // StoreError, or std::runtime_error when the address cannot be had or the TLS files cannot be used.
    Server(std::unique_ptr<Store> store, ServerSetup setup);
    // What the writer holds is committed first, while the service its completions call still exists; then
    // each part goes before those it uses.
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Serves HTTP until Stop(), then commits what the writer still holds: the replies to those requests
    // go nowhere, but the data is kept. Later writes are not committed.
    void Run();
    // Thread-safe: ends Run.
    void Stop();
    // Thread-safe: reads the certificate and key files again (a renewal replaced them) for the connections
    // that begin from now on. Throws std::runtime_error with the reason, the pair in use kept.
    void ReloadTls();

    Router& router() { return *router_; }
    const Catalog& catalog() const { return *catalog_.Current(); }
    const Store& store() const { return *store_; }
    // "http://host:port" (or https) of the HTTP front, the port as bound; "" without one.
    std::string address() const;
    const std::string& publicBase() const { return publicBase_; }
    bool lostWrite() const { return lostWrite_; }
    // Why the server should not be sent requests now, "" when it may: what the health route answers.
    // Asks nothing of the database, so that a proxy may ask several times a second.
    std::string Health();
    // The metrics in the Prometheus text format; "" when the server is not watched (no metricsHttp).
    // Thread-safe; asks the store for its size.
    std::string MetricsPage();
    // "http://host:port" of the metrics front, the port as bound; "" without one.
    std::string metricsAddress() const;

  private:
    struct Watched {
        // The statuses the HTTP front answers with itself; any other is counted in a last slot, "other".
        static constexpr std::array<int, 5> kFrontCodes = {400, 413, 431, 501, 503};
        WriterMetrics writer;
        ServiceMetrics service;
        RouteMetrics routes;
        std::array<metrics::Counter, kFrontCodes.size() + 1> front;
    };
    // Only GET (or HEAD) /metrics.
    void AnswerMetrics(const Request& request, const HttpServer::Respond& respond);

    // Made first and taken down last: every part updates it until its end. Null: not watched.
    std::unique_ptr<Watched> metrics_;
    // Declared in the order they are made; the destructor takes them down in reverse, spelled out there.
    std::unique_ptr<Store> store_;
    std::shared_ptr<StoreReader> reader_;
    CatalogCache catalog_;
    CountBook counts_;
    std::unique_ptr<Refresher> refresher_;
    std::optional<HttpFront> front_;
    std::unique_ptr<HttpServer> http_;
    std::string publicBase_;
    std::string diskFolder_;
    std::uint64_t minFreeDisk_;
    std::atomic<bool> lostWrite_{false};
    std::unique_ptr<BatchWriter> writer_;
    std::unique_ptr<Allowance> contacts_;
    std::unique_ptr<Allowance> contactNetworks_;
    std::unique_ptr<Allowance> allContacts_;
    std::unique_ptr<Mailer> mailer_;
    std::unique_ptr<Housekeeper> housekeeper_;
    std::unique_ptr<ProtestService> service_;
    std::unique_ptr<Router> router_;
    // Reads the others, so it goes first; runs on a thread of its own beside Run's.
    std::optional<HttpFront> metricsFront_;
    std::unique_ptr<HttpServer> metricsHttp_;
    std::thread metricsThread_;
};

}  // namespace tolvane::server
