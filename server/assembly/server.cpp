#include "assembly/server.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "routes/replies.h"

namespace tolvane::server {

Places PlacesOf(std::shared_ptr<geo::Geocoder> geocoder) {
    if (!geocoder) return {};
    // Participants send the names the lookup gave them in key form; the pages spell them as it did.
    auto spellings = std::make_shared<const Spellings>(SpellingsOf(geocoder->Names()));
    auto towns = KnownPlaces::InBackground([geocoder](KnownPlaces& towns) {
        for (const auto& [country, place] : geocoder->Places()) towns.Add(country, place);
    });
    // The geocoder's own table, kept by the maps as long as they live.
    auto maps = std::make_shared<const CountryMaps>(
        std::shared_ptr<const geo::PlaceTable>(geocoder, &geocoder->Table()));
    return {[g = std::move(geocoder)](double lat, double lon) { return g->Lookup(lat, lon); },
            std::move(spellings), std::move(towns), std::move(maps)};
}

Server::Server(std::unique_ptr<Store> store, ServerSetup setup)
    : metrics_(setup.metricsHttp ? std::make_unique<Watched>() : nullptr),
      store_(std::move(store)),
      reader_(std::move(setup.reader)),
      front_(std::move(setup.http)),
      diskFolder_(std::move(setup.diskFolder)),
      minFreeDisk_(setup.minFreeDisk) {
    catalog_.SetPlaces(std::move(setup.places.spellings));
    catalog_.SetTowns(std::move(setup.places.towns));
    refresher_ = std::make_unique<Refresher>(reader_ ? *reader_ : *store_, catalog_, counts_,
                                             setup.clock.today, setup.refreshPeriod);
    refresher_->LoadAll();

    // The router is made after the front (it needs the bound port for the public address) and goes first.
    if (front_)
        http_ = std::make_unique<HttpServer>(
            front_->host, front_->port, front_->threads, front_->limits,
            [this](Request r, HttpServer::Respond respond) { router_->Handle(std::move(r), respond); },
            front_->tls);
    if (http_ && metrics_)
        http_->CountOwnAnswers([m = metrics_.get()](int status) {
            const auto& codes = Watched::kFrontCodes;
            m->front[static_cast<std::size_t>(std::find(codes.begin(), codes.end(), status) - codes.begin())]
                .Add();
        });
    if (setup.metricsHttp) {
        metricsFront_ = std::move(setup.metricsHttp);
        // Plain HTTP on an address of its own: a scraper on the operator's network, never a phone.
        try {
            metricsHttp_ = std::make_unique<HttpServer>(
                metricsFront_->host, metricsFront_->port, metricsFront_->threads, metricsFront_->limits,
                [this](Request r, HttpServer::Respond respond) { AnswerMetrics(r, respond); });
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(std::string("the metrics address: ") + e.what());
        }
    }
    publicBase_ = setup.publicBase.value_or(address());
    while (publicBase_.ends_with("/")) publicBase_.pop_back();

    writer_ = std::make_unique<BatchWriter>(
        *store_, counts_, setup.writers, setup.batch, 100000,
        [this, lost = std::move(setup.onLostWrite)] {
            lostWrite_ = true;
            if (lost) lost();
        },
        metrics_ ? &metrics_->writer : nullptr);
    contacts_ = std::make_unique<Allowance>(setup.contactsPerHour, setup.prefixes);
    contactNetworks_ = std::make_unique<Allowance>(setup.contactsPerHourNetwork, PrefixLengths{24, 48});
    allContacts_ = std::make_unique<Allowance>(setup.contactsStoredPerHour);
    MailTiming mailTiming;
    mailTiming.perHour = setup.mailsPerHour;
    mailer_ = std::make_unique<Mailer>(*store_, std::move(setup.mailCommand), setup.clock.now, mailTiming);
    if (setup.background)
        housekeeper_ =
            std::make_unique<Housekeeper>(*writer_, setup.clock, setup.keepContactDays, setup.keepUserDays);
    service_ = std::make_unique<ProtestService>(
        catalog_, counts_, *writer_, Allowances{setup.newUsers, *contacts_, *contactNetworks_, *allContacts_},
        *mailer_, setup.clock, metrics_ ? &metrics_->service : nullptr);
    setup.routes.publicBase = publicBase_;
    setup.routes.maps = std::move(setup.places.maps);
    setup.routes.health = [this] { return Health(); };
    router_ = std::make_unique<Router>(*service_, catalog_, std::move(setup.languages),
                                       std::move(setup.places.lookup), std::move(setup.routes),
                                       metrics_ ? &metrics_->routes : nullptr);
    if (setup.background) refresher_->Start();
}

Server::~Server() {
    if (metricsHttp_) metricsHttp_->Stop();
    if (metricsThread_.joinable()) metricsThread_.join();
    metricsHttp_.reset();
    writer_->Stop();
    router_.reset();
    service_.reset();
    housekeeper_.reset();
    mailer_.reset();
    allContacts_.reset();
    contacts_.reset();
    writer_.reset();
    http_.reset();
    refresher_.reset();
}

void Server::Run() {
    if (metricsHttp_ && http_) metricsThread_ = std::thread([this] { metricsHttp_->Run(); });
    if (http_) http_->Run();
    if (metricsHttp_) metricsHttp_->Stop();
    if (metricsThread_.joinable()) metricsThread_.join();
    writer_->Stop();
}

void Server::Stop() {
    if (http_) http_->Stop();
    if (metricsHttp_) metricsHttp_->Stop();
}

void Server::ReloadTls() {
    if (!http_) throw std::runtime_error("nothing listens");
    http_->ReloadTls(front_->tls);
}

std::string Server::Health() {
    if (std::string trouble = writer_->Trouble(); !trouble.empty()) return trouble;
    if (diskFolder_.empty()) return "";
    struct statvfs disk {};
    if (statvfs(diskFolder_.c_str(), &disk) != 0)
        return std::string("cannot see the data folder's disk: ") + std::strerror(errno);
    // What an unprivileged writer may still use: the server does not run as root.
    const std::uint64_t free = std::uint64_t{disk.f_bavail} * disk.f_frsize;
    if (free < minFreeDisk_)
        return "the data folder's disk has " + std::to_string(free >> 20) + " MiB free, less than " +
               std::to_string(minFreeDisk_ >> 20) + " MiB";
    return "";
}

namespace {

std::string Address(const HttpFront& front, const HttpServer& http) {
    const std::string host = front.host.find(':') != std::string::npos ? "[" + front.host + "]" : front.host;
    return std::string(front.tls.certificate.empty() ? "http" : "https") + "://" + host + ":" +
           std::to_string(http.port());
}

}  // namespace

std::string Server::address() const { return http_ ? Address(*front_, *http_) : ""; }

std::string Server::metricsAddress() const {
    return metricsHttp_ ? Address(*metricsFront_, *metricsHttp_) : "";
}

}  // namespace tolvane::server
