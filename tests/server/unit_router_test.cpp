// The router over a real store in a throwaway folder, for what cannot be provoked over HTTP.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "app/router.h"
#include "store/store.h"

namespace tolvane::server {
namespace {

TEST(Router, AFailingRouteLogsItsNameOnly) {
    std::string dir = (std::filesystem::temp_directory_path() / "tolvane-router-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    {
        auto store = OpenStore("", dir, 2);
        CatalogCache catalog;
        CountBook counts;
        BatchWriter writer(*store, counts, 1, 16);
        Allowance none(0);
        const ServerClock clock{[] { return Day{2030, 6, 15}; }, [] { return std::int64_t{1907712000}; }};
        Mailer mailer(*store, {}, clock.now);
        ProtestService service(catalog, counts, writer, {SharedAllowance{}, none, none, none}, mailer, clock);
        // A lookup that fails with the position in its message, as a library might.
        Router::Lookup failing = [](double lat, double lon) -> std::optional<geo::Place> {
            throw std::runtime_error("no place at " + std::to_string(lat) + "," + std::to_string(lon));
        };
        Router router(service, catalog, LanguageFiles::Load(dir), failing,
                      RouterConfig{"/tolvane/", "http://h", {}});
        Request request{"GET", "/tolvane/geocode?latitude=48.8566&longitude=2.3522", "", "", "198.51.100.7",
                        ""};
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
