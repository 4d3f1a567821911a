#include <benchmark/benchmark.h>

#include <vector>

#include "support/navigation_lot.h"

namespace {

using carlot::test::NavigationLot;

// A walk across the largest lot, around the building, fountain and 30 standing vehicles.
void BM_NavigationPath(benchmark::State& state) {
    NavigationLot lot;
    std::vector<glm::vec3> corners;
    for (auto _ : state) {
        const bool found = lot.area.CalculatePath(lot.from, lot.to, corners);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(corners.data());
    }
    state.counters["corners"] = static_cast<double>(corners.size());
}
BENCHMARK(BM_NavigationPath)->Unit(benchmark::kMicrosecond);

// A vehicle parking and leaving: its footprint cut out and given back.
void BM_NavigationCarveToggle(benchmark::State& state) {
    NavigationLot lot;
    const int vehicle = lot.vehicles.front();
    for (auto _ : state) {
        lot.area.SetObstacleCarving(vehicle, false);
        lot.area.SetObstacleCarving(vehicle, true);
    }
}
BENCHMARK(BM_NavigationCarveToggle)->Unit(benchmark::kMicrosecond);

// A worker's start snapped out of a parked vehicle's footprint.
void BM_NavigationSamplePosition(benchmark::State& state) {
    NavigationLot lot;
    const glm::vec3 insideVehicle(1.5f + 3.0f, 0.0f, 7.0f);
    glm::vec3 hit;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lot.area.SamplePosition(insideVehicle, 10.0f, hit));
    }
}
BENCHMARK(BM_NavigationSamplePosition)->Unit(benchmark::kMicrosecond);

}  // namespace
