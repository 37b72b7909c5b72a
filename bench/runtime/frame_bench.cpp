// One idle frame of a scene the size of the app's: 60 controllers updating every frame and 50 tasks
// suspended on waits that do not end. The frame loop runs 60 times a second on a phone, so what an idle
// frame costs is paid all the time.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/fake/fake_platform.h"
#include "platform/scene.h"

namespace tolvane {
namespace {

class Idle : public Controller {
  public:
    int updates = 0;
    void Update() override { ++updates; }
    Task Sleep() { co_await Wait(1e9); }
};

void BM_IdleFrame(benchmark::State& state) {
    FakePlatform fake;
    Scene scene(fake.platform);
    std::vector<Idle*> controllers;
    // Ten panels of six windows each, every one with a few child elements, as the app's panels have.
    for (int p = 0; p < 10; ++p) {
        Element& panel = scene.Root().AddChild("Panel" + std::to_string(p));
        for (int c = 0; c < 6; ++c) {
            Element& window = panel.AddChild("Window" + std::to_string(c));
            for (int k = 0; k < 4; ++k) window.AddChild("Label" + std::to_string(k), kLabel);
            controllers.push_back(&scene.Attach<Idle>(window));
        }
    }
    scene.RunFrame();  // creates every controller
    for (int t = 0; t < 50; ++t) controllers[static_cast<std::size_t>(t)]->Sleep();
    scene.RunFrame();
    if (scene.GetScheduler().PendingCount() != 50) state.SkipWithError("the waits did not stay pending");

    for (auto _ : state) {
        scene.RunFrame();
        benchmark::ClobberMemory();
    }
    state.counters["controllers"] = static_cast<double>(controllers.size());
    state.counters["pending"] = static_cast<double>(scene.GetScheduler().PendingCount());
}
BENCHMARK(BM_IdleFrame);

}  // namespace
}  // namespace tolvane

BENCHMARK_MAIN();
