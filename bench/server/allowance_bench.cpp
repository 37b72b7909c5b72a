// One Take of the allowance with many address prefixes tracked: a new prefix each time (a flood from
// many addresses), the time moving on so that the oldest fall out after an hour as in a real flood.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/allowance.h"

namespace tolvane::server {
namespace {

std::string Address(std::uint32_t n) {
    return std::to_string(10 + (n >> 24) % 200) + "." + std::to_string((n >> 16) & 255) + "." +
           std::to_string((n >> 8) & 255) + "." + std::to_string(n & 255);
}

// range(0): prefixes tracked before the timed part; the timed Takes arrive at the rate that keeps about
// that many within the hour.
void TakeWithManyTracked(benchmark::State& state) {
    const auto tracked = static_cast<std::uint32_t>(state.range(0));
    std::vector<std::string> addresses;
    for (std::uint32_t i = 0; i < 4 * tracked; ++i) addresses.push_back(Address(i));
    Allowance allowance(100);
    auto now = Allowance::Clock::time_point{} + std::chrono::hours(1000);
    const auto step = std::chrono::duration_cast<Allowance::Clock::duration>(std::chrono::hours(1)) / tracked;
    std::size_t next = 0;
    for (std::uint32_t i = 0; i < tracked; ++i, now += step)
        allowance.Take(addresses[next++ % addresses.size()], now);
    for (auto _ : state) {
        benchmark::DoNotOptimize(allowance.Take(addresses[next++ % addresses.size()], now));
        now += step;
    }
    state.counters["tracked"] = static_cast<double>(allowance.tracked());
}
BENCHMARK(TakeWithManyTracked)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace tolvane::server

BENCHMARK_MAIN();
