#include <benchmark/benchmark.h>

#include <cmath>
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

// The worst case: the end lies in a pocket walled in by four standing vehicles, so the search
// floods all the ground the start can reach before it gives up.
void BM_NavigationUnreachable(benchmark::State& state) {
    NavigationLot lot;
    const glm::vec3 pocket(25.0f, 0.0f, 25.0f);
    for (int side = 0; side < 4; ++side) {
        const float angle = 1.5707964f * static_cast<float>(side);
        const glm::vec3 offset(2.0f * std::sin(angle), 0.0f, 2.0f * std::cos(angle));
        lot.area.AddObstacle(pocket + offset, {2.6f, 0.8f, 0.3f}, angle);
    }
    std::vector<glm::vec3> corners;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lot.area.CalculatePath(lot.from, pocket, corners));
    }
}
BENCHMARK(BM_NavigationUnreachable)->Unit(benchmark::kMicrosecond);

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
