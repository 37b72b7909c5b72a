// What keeping the metrics adds to one participation, alone and with request threads updating the same
// counters at once: the route's answer (its status counter and latency histogram, after the steady
// clock is read twice), the service's answer, and the wrapper around the reply that catches the answer.
// A commit's timings and batch size are shared by the whole batch, and left out.
#include <benchmark/benchmark.h>

#include <functional>

#include "core/protest_service.h"
#include "routes/router.h"

namespace tolvane::server {
namespace {

RouteMetrics routes;
ServiceMetrics service;

void ParticipationMetrics(benchmark::State& state) {
    const std::size_t route = Router::RouteOf("manif_confirm.php");
    // A reply as the HTTP front hands it over: a shared pointer and a number, too large to sit in the
    // std::function itself, as the front's is.
    auto connection = std::make_shared<int>(0);
    for (auto _ : state) {
        std::function<void(int)> respond = [connection, n = std::uint64_t{1}](int status) {
            benchmark::DoNotOptimize(status + n);
        };
        respond = [respond = std::move(respond), route,
                   start = std::chrono::steady_clock::now()](int status) {
            routes.Answered(route, status, metrics::NanosecondsSince(start));
            respond(status);
        };
        service.answers[ServiceMetrics::kParticipation][0].Add();
        respond(200);
    }
}
BENCHMARK(ParticipationMetrics)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kNanosecond);

// The same reply without the metrics: what the participation path does anyway.
void ParticipationWithout(benchmark::State& state) {
    auto connection = std::make_shared<int>(0);
    for (auto _ : state) {
        std::function<void(int)> respond = [connection, n = std::uint64_t{1}](int status) {
            benchmark::DoNotOptimize(status + n);
        };
        respond(200);
    }
}
BENCHMARK(ParticipationWithout)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace tolvane::server

BENCHMARK_MAIN();
