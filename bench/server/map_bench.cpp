// The dashboard's map of a day with many cities, from memory as the server makes map.svg: the shipped
// geocoder's France, and range(0) of its towns each with a figure; and the making of every country's map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "geocoder/geocoder.h"
#include "routes/country_map.h"

namespace tolvane::server {
namespace {

void MapOfADay(benchmark::State& state) {
    std::string error;
    const auto geocoder = geo::Geocoder::Load(geo::Geocoder::DefaultDataPath(), &error);
    if (!geocoder) return state.SkipWithError(error.c_str());
    const CountryMaps maps(std::make_shared<const geo::PlaceTable>(geocoder->Table()));
    const CountryMap& france = *maps.Of("France");
    CityFigures cities;
    std::mt19937 random(1);
    for (const auto& [name, at] : france.towns) {
        if (cities.size() == static_cast<std::size_t>(state.range(0))) break;
        cities.push_back({name, 5 + static_cast<std::int64_t>(random() % 5000)});
    }
    if (cities.size() < static_cast<std::size_t>(state.range(0))) return state.SkipWithError("too few towns");
    std::sort(cities.begin(), cities.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const MapTexts texts{"France, 14/07/2030: 1,234,567 participants", "Each circle is a city.",
                         "Simulation"};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string svg = MapSvg(france, cities, false, texts);
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(MapOfADay)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);

// Every country's outline and towns, made once on the first map a server is asked for.
void MakeTheMaps(benchmark::State& state) {
    std::string error;
    const auto geocoder = geo::Geocoder::Load(geo::Geocoder::DefaultDataPath(), &error);
    if (!geocoder) return state.SkipWithError(error.c_str());
    const auto table = std::make_shared<const geo::PlaceTable>(geocoder->Table());
    for (auto _ : state) {
        const CountryMaps maps(table);
        benchmark::DoNotOptimize(maps.Of("France"));
    }
}
BENCHMARK(MakeTheMaps)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::server

BENCHMARK_MAIN();
