// The router over a real store in a throwaway folder, for what cannot be provoked over HTTP.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "assembly/server.h"
#include "tests/testkit/machine.h"

namespace tolvane::server {
namespace {

// The names the log and the metrics give: those that begin another ("manifs", "manifsvilles") are told
// apart, and nothing sent by a client becomes a name of its own.
TEST(Router, EachPathHasTheRouteNameOfItsKind) {
    const std::pair<const char*, const char*> cases[] = {
        {"manif_confirm.php", "manif_confirm.php"},
        {"manif_confirm.phpx", "(other)"},
        {"manifsvillesFrance.txt", "manifsvilles"},
        {"manifsFrance.txt", "manifs"},
        {"languages/French.txt", "languages/"},
        {"countries.txt", "countries.txt"},
        {"app", "app/"},
        {"app/tolvane.js", "app/"},
        {"dashboard", "dashboard/"},
        {"dashboard/live.json", "dashboard/"},
        {"data/counts.csv", "data/"},
        {"geocode", "geocode"},
        {"health", "health"},
        {"48.85,2.35", "(other)"},
        {"", "(other)"},
    };
    for (const auto& [path, route] : cases)
        EXPECT_EQ(Router::RouteNames()[Router::RouteOf(path)], route) << path;
}

TEST(Router, AFailingRouteLogsItsNameOnly) {
    const std::string dir = test::TempDir("tolvane-router-");
    {
        ServerSetup setup;
        setup.clock = {[] { return Day{2030, 6, 15}; }, [] { return std::int64_t{1907712000}; }};
        setup.background = false;
        setup.languages = LanguageFiles::Load(dir);
        // A lookup that fails with the position in its message, as a library might.
        setup.places.lookup = [](double lat, double lon) -> std::optional<geo::Place> {
            throw std::runtime_error("no place at " + std::to_string(lat) + "," + std::to_string(lon));
        };
        setup.publicBase = "http://h";
        Server server(OpenStore("", dir, 2), std::move(setup));
        Router& router = server.router();
        Request request;
        request.method = "GET";
        request.target = "/tolvane/geocode?latitude=48.8566&longitude=2.3522";
        request.peer = "198.51.100.7";
        Response got;
        testing::internal::CaptureStderr();
        router.Handle(request, [&](Response r) { got = std::move(r); });
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(got.status, 500);
        EXPECT_EQ(log, "tolvane-server: internal error on route geocode\n");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tolvane::server
