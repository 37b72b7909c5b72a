// tolvane-server serve: wires the layers together and runs until SIGINT or SIGTERM; SIGHUP reloads its
// certificate.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "assembly/server.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "store/replica.h"

namespace tolvane::server {
namespace {

struct Listen {
    std::string host;
    std::uint16_t port;
};

Listen ParseListen(const Options& o, const std::string& name = "listen") {
    const std::string text = o.Get(name, "127.0.0.1:8080");
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) throw o.Bad(name, "takes HOST:PORT");
    std::string host = text.substr(0, colon);
    if (host.size() > 1 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    try {
        std::size_t used = 0;
        const int port = std::stoi(text.substr(colon + 1), &used);
        if (used == text.size() - colon - 1 && port >= 0 && port <= 65535)
            return {host, static_cast<std::uint16_t>(port)};
    } catch (...) {
    }
    throw o.Bad(name, "takes HOST:PORT with a port from 0 to 65535");
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The geocoder, or null when it could not be loaded (and why, on stderr).
std::shared_ptr<geo::Geocoder> LoadGeocoder(const std::string& path) {
    std::string error;
    std::shared_ptr<geo::Geocoder> g = geo::Geocoder::Load(path, &error);
    if (!g)
        std::fprintf(stderr,
                     "tolvane-server: the geocoder could not load %s: %s; reverse geocoding answers 503\n",
                     path.c_str(), error.c_str());
    return g;
}

// Every connection costs a descriptor; the soft limit is often far below what the system allows.
void RaiseDescriptorLimit() {
    rlimit l{};
    if (getrlimit(RLIMIT_NOFILE, &l) == 0 && l.rlim_cur < l.rlim_max) {
        l.rlim_cur = l.rlim_max;
        setrlimit(RLIMIT_NOFILE, &l);
    }
}

}  // namespace

const std::vector<std::string>& ServeOptionNames() {
    static const std::vector<std::string> names = {"data",
                                                   "listen",
                                                   "store",
                                                   "read-store",
                                                   "public-base",
                                                   "threads",
                                                   "writers",
                                                   "batch",
                                                   "new-users-per-hour",
                                                   "new-users-per-hour-ipv4-24",
                                                   "new-users-per-hour-ipv6-56",
                                                   "new-users-per-hour-ipv6-48",
                                                   "trusted-proxy",
                                                   "mail-command",
                                                   "languages",
                                                   "geo-data",
                                                   "today",
                                                   "refresh-ms",
                                                   "base-path",
                                                   "connections-per-address",
                                                   "reply-timeout-ms",
                                                   "connection-timeout-seconds",
                                                   "silent-timeout-seconds",
                                                   "reply-memory-mb",
                                                   "contacts-per-hour",
                                                   "contacts-per-hour-all",
                                                   "contacts-per-hour-network",
                                                   "contacts-stored-per-hour",
                                                   "keep-contacts-days",
                                                   "keep-users-days",
                                                   "client-ipv4-prefix",
                                                   "client-ipv6-prefix",
                                                   "shutdown-seconds",
                                                   "web-app",
                                                   "allowance-key-file",
                                                   "tls-cert",
                                                   "tls-key",
                                                   "metrics-listen",
                                                   "config"};
    return names;
}

const std::vector<std::string>& RepeatableServeOptions() {
    static const std::vector<std::string> names = {"trusted-proxy"};
    return names;
}

int Serve(int argc, char** argv) {
    const auto o = Options::Parse(argc, argv, 2, ServeOptionNames(), RepeatableServeOptions());
    if (!o.words().empty()) throw UsageError("serve takes no word " + o.words().front());
    const auto data = o.Get("data");
    if (!data) throw UsageError("serve needs --data DIR (or data = DIR in its --config file)");
    const Listen listen = ParseListen(o);
    const std::string storeUrl = o.Get("store", "");
    const bool postgres = IsPostgresUrl(storeUrl);
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int threads = o.Int("threads", cores, 1, 1024);
    // SQLite has one writer whatever we do; PostgreSQL takes several batches at once.
    const int writers = o.Int("writers", postgres ? 4 : 1, 1, 64);
    const int batch = o.Int("batch", 2048, 1, 100000);
    // Carriers put many phones behind one address; the allowance must not turn away a crowd.
    const int perHour = o.Int("new-users-per-hour", 100, 0, 1000000000);
    const int refreshMs = o.Int("refresh-ms", 2000, 50, 3600000);
    // Contact messages are stored and mailed: what is stored is bounded per client, per network and in
    // all, so that nobody can fill the disk; what is mailed by a rate, so that nobody fills the authors'
    // mailbox, while the messages past it wait their turn instead of shutting the form for everyone.
    const int contactsPerHour = o.Int("contacts-per-hour", 10, 0, 1000000000);
    const int contactsPerHourNetwork = o.Int("contacts-per-hour-network", 50, 0, 1000000000);
    const int contactsStoredPerHour = o.Int("contacts-stored-per-hour", 5000, 0, 1000000000);
    const int mailsPerHour = o.Int("contacts-per-hour-all", 500, 0, 1000000000);
    const int keepContactDays = o.Int("keep-contacts-days", 30, 0, 36500);
    const int keepUserDays = o.Int("keep-users-days", 400, 1, 36500);
    const PrefixLengths prefixes{o.Int("client-ipv4-prefix", 32, 8, 32),
                                 o.Int("client-ipv6-prefix", 64, 16, 128)};
    const int shutdownSeconds = o.Int("shutdown-seconds", 10, 1, 3600);
    HttpLimits limits;
    limits.connectionsPerAddress = o.Int("connections-per-address", limits.connectionsPerAddress, 0, 1000000);
    limits.replyTimeout = std::chrono::milliseconds(
        o.Int("reply-timeout-ms", static_cast<int>(limits.replyTimeout.count()), 1, 3600000));
    limits.timeout = std::chrono::seconds(
        o.Int("connection-timeout-seconds", static_cast<int>(limits.timeout.count()), 1, 3600));
    limits.silentTimeout = std::chrono::seconds(
        o.Int("silent-timeout-seconds", static_cast<int>(limits.silentTimeout.count()), 1, 3600));
    limits.replyBytes = static_cast<std::size_t>(o.Int("reply-memory-mb", 256, 0, 1000000)) << 20;
    limits.prefixes = prefixes;
    limits.uncapped = o.All("trusted-proxy");
    std::string basePath = o.Get("base-path", "/tolvane/");
    if (!basePath.starts_with("/") || !basePath.ends_with("/tolvane/"))
        throw o.Bad("base-path", "must begin with / and end with /tolvane/");
    const TlsFiles tls{o.Get("tls-cert", ""), o.Get("tls-key", "")};
    if (tls.certificate.empty() != tls.key.empty())
        throw tls.key.empty() ? o.Bad("tls-cert", "and --tls-key go together")
                              : o.Bad("tls-key", "and --tls-cert go together");
    // The refresh's reads may go to a streaming replica; every write goes to the store.
    const auto readStore = o.Get("read-store");
    if (readStore && !IsPostgresUrl(*readStore))
        throw o.Bad("read-store",
                    "needs the PostgreSQL url (postgresql://…) of a streaming replica of --store");
    if (readStore && !postgres)
        throw o.Bad("read-store", "needs --store on PostgreSQL, the replica's primary");
    ServerClock clock = ServerClock::System();
    // The web app: the folder given, else the web build's output when there is one.
    std::string webApp = o.Get("web-app", "");
    if (o.Get("web-app") && !std::filesystem::is_regular_file(std::filesystem::path(webApp) / "index.html"))
        throw o.Bad("web-app", "needs a folder with index.html (the web build's output, build/web/app)");
    if (!o.Get("web-app") &&
        std::filesystem::is_regular_file(std::filesystem::path(TOLVANE_WEB_APP_DIR) / "index.html"))
        webApp = TOLVANE_WEB_APP_DIR;
    // A path given that leads nowhere would start a server without its texts or its geocoder.
    if (auto dir = o.Get("languages"); dir && !std::filesystem::is_directory(*dir))
        throw o.Bad("languages", "needs a folder of language files: " + *dir);
    if (auto file = o.Get("geo-data"); file && !std::filesystem::is_regular_file(*file))
        throw o.Bad("geo-data", "needs the geocoder's data file: " + *file);
    if (auto fixed = o.Get("today")) {
        auto d = Day::FromApp(*fixed);
        if (!d) throw o.Bad("today", "takes dd/MM/yyyy");
        clock.today = [d = *d] { return d; };
    }

    // Signals are taken by one thread with sigwait, so no other thread is interrupted by them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    RaiseDescriptorLimit();

    // The store may be elsewhere, but the folder is the server's own: nobody else may look in.
    MakeDataFolder(*data);
    // A write's reply waits for its transaction to begin at most that long (a PostgreSQL restart).
    auto store = OpenStore(storeUrl, *data, writers + 2, limits.replyTimeout);
    const auto keyFile = o.Get("allowance-key-file");
    if (keyFile && keyFile->empty()) throw o.Bad("allowance-key-file", "needs a file name");
    if (!keyFile)
        std::fprintf(stderr,
                     "tolvane-server: the allowance secret is allowance.key in the data folder, beside the "
                     "hashes it keys: whoever gets a copy of the folder can test addresses against them; "
                     "keep it elsewhere with --allowance-key-file\n");
    if (postgres && !keyFile && perHour > 0)
        std::fprintf(
            stderr,
            "tolvane-server: warning: no --allowance-key-file, so the new-user allowance is keyed with "
            "this server's own secret (allowance.key in its data folder) and servers sharing this "
            "PostgreSQL database each grant it separately; give every one of them the same "
            "--allowance-key-file\n");
    ServerSetup setup;
    setup.clock = clock;
    setup.http = HttpFront{listen.host, listen.port, threads, limits, tls};
    // The metrics are only kept when someone may read them.
    if (o.Get("metrics-listen")) {
        const Listen m = ParseListen(o, "metrics-listen");
        setup.metricsHttp = HttpFront{m.host, m.port, 1, HttpLimits{}, {}};
    }
    setup.writers = writers;
    setup.batch = static_cast<std::size_t>(batch);
    // A server whose disk lost a write stops rather than answering every write with an error: behind a
    // proxy the other servers take over, and a restart reads what the disk really holds.
    setup.onLostWrite = [] { kill(getpid(), SIGTERM); };
    // Servers on one database must hash client addresses with the same secret to share the allowance.
    // A large allocation holds many client prefixes; these bound what all of them together may make.
    const std::vector<SharedAllowance::Wider> wider{
        {24, false, o.Int("new-users-per-hour-ipv4-24", 2000, 0, 1000000000)},
        {56, true, o.Int("new-users-per-hour-ipv6-56", 400, 0, 1000000000)},
        {48, true, o.Int("new-users-per-hour-ipv6-48", 2000, 0, 1000000000)},
    };
    setup.newUsers = SharedAllowance{perHour, prefixes, AllowanceSecret(keyFile.value_or(""), *data), wider};
    setup.contactsPerHour = contactsPerHour;
    setup.contactsPerHourNetwork = contactsPerHourNetwork;
    setup.contactsStoredPerHour = contactsStoredPerHour;
    setup.mailsPerHour = mailsPerHour;
    setup.prefixes = prefixes;
    setup.mailCommand = Words(o.Get("mail-command", ""));
    setup.keepContactDays = keepContactDays;
    setup.keepUserDays = keepUserDays;
    setup.refreshPeriod = std::chrono::milliseconds(refreshMs);
    if (readStore) {
        auto replica = OpenReplica(*readStore, storeUrl);
        std::printf("tolvane-server: the refresh reads from the replica %s, the store when it cannot\n",
                    replica->Describe().c_str());
        setup.reader = std::move(replica);
    }
    setup.languages = LanguageFiles::Load(o.Get("languages", TOLVANE_LANGUAGES_DIR));
    setup.places = PlacesOf(LoadGeocoder(o.Get("geo-data", geo::Geocoder::DefaultDataPath())));
    setup.routes = RouterConfig{basePath, "", o.All("trusted-proxy"), webApp, {}};
    setup.publicBase = o.Get("public-base");
    // A SQLite store writes to this machine's disk; PostgreSQL watches its own.
    if (!postgres) setup.diskFolder = std::filesystem::absolute(SqlitePath(storeUrl, *data)).parent_path();

    bool lostWrite = false;
    {
        Server server(std::move(store), std::move(setup));
        std::thread waiter([&server, signals, shutdownSeconds] {
            int received = 0;
            // A certificate renewal sends SIGHUP once it has replaced the files: the open connections
            // keep the pair they began with, and a pair that cannot be used leaves the old one in use.
            while (sigwait(&signals, &received) == 0 && received == SIGHUP) {
                try {
                    server.ReloadTls();
                    std::printf("tolvane-server: reloaded the TLS certificate and key\n");
                    std::fflush(stdout);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "tolvane-server: kept the TLS certificate in use: %s\n", e.what());
                }
            }
            server.Stop();
            // What is queued is committed on the way out; a store that does not answer must not keep the
            // process from ending. Every acknowledged write is committed already.
            std::thread([shutdownSeconds] {
                std::this_thread::sleep_for(std::chrono::seconds(shutdownSeconds));
                std::fprintf(stderr, "tolvane-server: not stopped after %d s; leaving now\n",
                             shutdownSeconds);
                std::_Exit(1);
            }).detach();
        });
        if (!webApp.empty())
            std::printf("tolvane-server: web app %s at %s%sapp/\n", webApp.c_str(),
                        server.publicBase().c_str(), basePath.c_str());
        if (!server.metricsAddress().empty())
            std::printf("tolvane-server: metrics on %s/metrics\n", server.metricsAddress().c_str());
        std::printf("tolvane-server: listening on %s%s (store %s, public address %s)\n",
                    server.address().c_str(), basePath.c_str(), server.store().Describe().c_str(),
                    server.publicBase().c_str());
        std::fflush(stdout);
        server.Run();
        waiter.join();
        lostWrite = server.lostWrite();
    }
    if (lostWrite) {
        std::fprintf(stderr, "tolvane-server: stopped: the disk did not confirm a write\n");
        return 1;
    }
    std::printf("tolvane-server: stopped\n");
    return 0;
}

}  // namespace tolvane::server
