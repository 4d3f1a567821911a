#include <benchmark/benchmark.h>

#include "platform/log.h"
#include "support/fixture_lot.h"

// The fixture lot is shared test support; the benchmark binary builds it from source here.
#include "support/fixture_lot.cpp"

namespace carlot::test {
namespace {

/* One full service cycle of 30 clients through a headless lot: parking, two service stations
   with walking workers and receivers on the walkable surface, instant clients. Reported per
   client (items = clients). */
void BM_RequestLoop(benchmark::State& state) {
    constexpr int kClients = 30;
    platform::Log::SetStderr(false);
    FixtureStation park{.type = RequestType::Park,
                        .slots = 6,
                        .storedSlots = 6,
                        .storedWorkers = 0,
                        .needWorker = false};
    FixtureStation washing{
        .type = RequestType::Washing, .slots = 4, .storedSlots = 4, .storedWorkers = 3};
    washing.levels = {{1.0f, 10.0f, 5.0f}};
    FixtureStation tires{
        .type = RequestType::TireFix, .slots = 4, .storedSlots = 4, .storedWorkers = 3};
    tires.levels = {{1.5f, 12.0f, 5.0f}};
    FixtureLotPlan plan{.stations = {park, washing, tires}, .receivers = 3, .capacity = 8};
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto lot = std::make_unique<FixtureLot>(plan);
        state.ResumeTiming();
        while (lot->Finished() < kClients) {
            lot->RunFrames(1);
            ++frames;
        }
        state.PauseTiming();
        lot.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kClients);
    state.counters["frames_per_client"] = benchmark::Counter(
        static_cast<double>(frames) / static_cast<double>(state.iterations() * kClients));
    platform::Log::SetStderr(true);
}
BENCHMARK(BM_RequestLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carlot::test
