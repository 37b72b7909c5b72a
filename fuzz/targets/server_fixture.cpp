#include "server_fixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/languages.h"
#include "cli/demo.h"
#include "core/refresher.h"
#include "fuzz_check.h"
#include "store/store.h"

namespace tolvane::fuzz {
namespace {

std::string MakeFolder() {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/tolvane-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

}  // namespace

ServerFixture& ServerFixture::Get() {
    static ServerFixture fixture;
    return fixture;
}

ServerFixture::ServerFixture() : folder_(MakeFolder()) {
    using namespace server;
    store_ = OpenStore("", folder_, 4);
    for (const auto& change : DemoChanges(kServerToday)) store_->Publish(change);
    const auto today = [] { return kServerToday; };
    Refresher(*store_, catalogCache_, counts_, today, std::chrono::milliseconds(1000)).LoadAll();

    writer_ = std::make_unique<BatchWriter>(*store_, counts_, 1, 2048);
    contacts_ = std::make_unique<Allowance>(0);  // no limit: every message reaches the store
    const ServerClock clock{today, [] { return std::int64_t{0}; }};
    mailer_ = std::make_unique<Mailer>(*store_, std::vector<std::string>{}, clock.now);  // nothing is mailed
    service_ = std::make_unique<ProtestService>(
        catalogCache_, counts_, *writer_,
        Allowances{SharedAllowance{30, {}}, *contacts_, *contacts_, *contacts_}, *mailer_, clock);

    std::string error;
    geocoder_ = geo::Geocoder::Load(geo::Geocoder::DefaultDataPath(), &error);
    if (!geocoder_) {
        std::fprintf(stderr, "the geocoder did not load: %s\n", error.c_str());
        std::abort();
    }
    Router::Lookup lookup = [g = geocoder_](double lat, double lon) { return g->Lookup(lat, lon); };
    // 127.0.0.1 is trusted, so the forwarded-for header of a request from it is read too.
    router_ = std::make_unique<Router>(*service_, catalogCache_, LanguageFiles::Load(TOLVANE_LANGUAGES_DIR),
                                       std::move(lookup),
                                       RouterConfig{"/tolvane/", "http://127.0.0.1:8080", {"127.0.0.1"}});
}

ServerFixture::~ServerFixture() {
    router_.reset();
    writer_->Stop();  // commits what is queued while the service its completions call still exists
    service_.reset();
    writer_.reset();
    mailer_.reset();
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

server::Response ServerFixture::Handle(server::Request request) {
    struct Wait {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<server::Response> response;
        int calls = 0;
    };
    auto wait = std::make_shared<Wait>();
    router_->Handle(std::move(request), [wait](server::Response r) {
        std::lock_guard lock(wait->mutex);
        FUZZ_CHECK(++wait->calls == 1);  // a request gets exactly one reply
        wait->response = std::move(r);
        wait->done.notify_all();
    });
    std::unique_lock lock(wait->mutex);
    // A lost reply leaves the client hanging: ten seconds is far beyond any durable write on tmpfs.
    FUZZ_CHECK(
        wait->done.wait_for(lock, std::chrono::seconds(10), [&] { return wait->response.has_value(); }));
    return *wait->response;
}

}  // namespace tolvane::fuzz
