// Reverse geocoder: lookup speed, and how often the country of a town comes out right when the town
// itself is not in the table (every tenth place held out of a table derived from the shipped one).
// Set TOLVANE_GEOCODER_MISSES=1 to print the held-out towns that got a wrong country.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>

#include "geocoder.h"
#include "table.h"

namespace tolvane::geo {
namespace {

constexpr uint32_t kSamplePopulation = 15000;  // towns of this size or more are the sample
constexpr size_t kHoldOutEvery = 10;

struct Fixture {
    PlaceTable full;
    std::vector<PlaceRecord> heldOut;  // towns of kSamplePopulation or more, absent from `reduced`
    std::unique_ptr<Geocoder> shipped, reduced;

    Fixture() {
        std::string error;
        if (!ReadTableFile(Geocoder::DefaultDataPath(), &full, &error)) throw std::runtime_error(error);
        shipped = Geocoder::Load(Geocoder::DefaultDataPath(), &error);
        PlaceTable kept = full;
        kept.places.clear();
        for (size_t i = 0; i < full.places.size(); ++i) {
            const PlaceRecord& p = full.places[i];
            if (i % kHoldOutEvery != kHoldOutEvery - 1) {
                kept.places.push_back(p);
            } else if (p.population >= kSamplePopulation) {
                heldOut.push_back(p);
            }
        }
        const auto path = std::filesystem::temp_directory_path() /
                          ("tolvane-geocoder-bench-" + std::to_string(::getpid()) + ".tvgeo");
        std::ofstream(path, std::ios::binary) << SerializeTable(kept);
        reduced = Geocoder::Load(path.string(), &error);
        std::filesystem::remove(path);
        if (!shipped || !reduced) throw std::runtime_error(error);
    }
};

const Fixture& Data() {
    static const Fixture fixture;
    return fixture;
}

double Degrees(int32_t units) { return units / kUnitsPerDegree; }

void BM_HeldOutCountryAccuracy(benchmark::State& state) {
    const Fixture& f = Data();
    const bool print = std::getenv("TOLVANE_GEOCODER_MISSES") != nullptr;
    size_t right = 0, wrong = 0, none = 0;
    for (auto _ : state) {
        right = wrong = none = 0;
        for (const PlaceRecord& p : f.heldOut) {
            const auto place = f.reduced->Lookup(Degrees(p.latitude), Degrees(p.longitude));
            const std::string& expected = f.full.countries[p.country].code;
            if (place && place->countryCode == expected) {
                ++right;
                continue;
            }
            place ? ++wrong : ++none;
            if (print && state.iterations() == 0) {
                std::fprintf(stderr, "miss: %s (%s) %.5f %.5f -> %s\n", p.name.c_str(), expected.c_str(),
                             Degrees(p.latitude), Degrees(p.longitude),
                             place ? place->countryCode.c_str() : "none");
            }
        }
    }
    state.counters["held_out"] = double(f.heldOut.size());
    state.counters["wrong_country"] = double(wrong);
    state.counters["no_country"] = double(none);
    state.counters["right_pct"] = 100.0 * double(right) / double(f.heldOut.size());
}
BENCHMARK(BM_HeldOutCountryAccuracy)->Iterations(1)->Unit(benchmark::kMillisecond);

using Points = std::vector<std::pair<double, double>>;

constexpr size_t kPoints = 65536;  // a power of two

// 65,536 positions within +-jitter degrees of places drawn from `around`.
Points Around(const std::vector<const PlaceRecord*>& around, double jitter, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, around.size() - 1);
    std::uniform_real_distribution<double> offset(-jitter, jitter);
    Points points;
    for (size_t i = 0; i < kPoints; ++i) {
        const PlaceRecord& p = *around[pick(random)];
        points.emplace_back(std::clamp(Degrees(p.latitude) + offset(random), -90.0, 90.0),
                            std::clamp(Degrees(p.longitude) + offset(random), -180.0, 180.0));
    }
    return points;
}

void LookUp(benchmark::State& state, const Points& points) {
    const Geocoder& geocoder = *Data().shipped;
    size_t i = 0;
    for (auto _ : state) {
        const auto& [lat, lon] = points[i++ & (kPoints - 1)];
        benchmark::DoNotOptimize(geocoder.Lookup(lat, lon));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// Positions a user could stand at: near towns, a few kilometres off their centre.
void BM_LookupNearTowns(benchmark::State& state) {
    std::vector<const PlaceRecord*> places;
    for (const PlaceRecord& p : Data().full.places) places.push_back(&p);
    LookUp(state, Around(places, 0.05, 7));
}
BENCHMARK(BM_LookupNearTowns)->Unit(benchmark::kMicrosecond);

// Positions within about 10 km of the centres of cities of a million or more: the most towns whose
// territory has to be weighed.
void BM_LookupInBigCities(benchmark::State& state) {
    std::vector<const PlaceRecord*> cities;
    for (const PlaceRecord& p : Data().full.places) {
        if (!p.section && p.population >= 1000000) cities.push_back(&p);
    }
    LookUp(state, Around(cities, 0.09, 13));
}
BENCHMARK(BM_LookupInBigCities)->Unit(benchmark::kMicrosecond);

// Positions spread evenly over the globe: mostly sea, the slow case for the border test.
void BM_LookupAnywhere(benchmark::State& state) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), lon(-180.0, 180.0);
    Points points;
    for (size_t i = 0; i < kPoints; ++i) {
        points.emplace_back(std::asin(unit(random)) * 180.0 / std::numbers::pi, lon(random));
    }
    LookUp(state, points);
}
BENCHMARK(BM_LookupAnywhere)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(Geocoder::Load(Geocoder::DefaultDataPath(), &error));
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::geo

BENCHMARK_MAIN();
