#include "server_fixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cli/demo.h"
#include "fuzz_check.h"

namespace tolvane::fuzz {
namespace {

std::string MakeFolder() {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/tolvane-fuzz-XXXXXX";
    // mkdtemp writes the unique name over the XXXXXX in place, so pattern holds the real folder
    // name afterwards.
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
    auto store = OpenStore("", folder_, 4);
    for (const auto& change : DemoChanges(kServerToday)) store->Publish(change);

    std::string error;
    auto geocoder = geo::Geocoder::Load(geo::Geocoder::DefaultDataPath(), &error);
    if (!geocoder) {
        std::fprintf(stderr, "the geocoder did not load: %s\n", error.c_str());
        std::abort();
    }
    ServerSetup setup;
    setup.clock = {[] { return kServerToday; }, [] { return std::int64_t{0}; }};
    setup.newUsers.perHour = 30;
    // The contact allowances and the mail command keep their defaults: every message reaches the store,
    // and none is mailed.
    setup.background = false;  // the same input gives the same run
    setup.languages = LanguageFiles::Load(TOLVANE_LANGUAGES_DIR);
    setup.places = PlacesOf(std::move(geocoder));
    // 127.0.0.1 is trusted, so the forwarded-for header of a request from it is read too.
    setup.routes.trustedProxies = {"127.0.0.1"};
    setup.publicBase = "http://127.0.0.1:8080";
    server_ = std::make_unique<Server>(std::move(store), std::move(setup));
}

ServerFixture::~ServerFixture() {
    server_.reset();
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
    router().Handle(std::move(request), [wait](server::Response r) {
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
