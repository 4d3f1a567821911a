#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "parking/lot_layout.h"
#include "parking/vehicle.h"
#include "platform/resources.h"
#include "support/fixture_roads.h"
#include "traffic/road_network.h"
#include "traffic/traffic_manager.h"

namespace {

using carlot::ClientType;
using carlot::RoadType;
using carlot::parking::LotLayout;
using carlot::test::TrafficWorld;
using carlot::traffic::RoadNetwork;

/* The shipped run with the most ways: its layout and roads. */
struct LargestRun {
    std::string runId;
    LotLayout layout;
    RoadNetwork roads;
};

LargestRun LoadLargestRun() {
    carlot::platform::Resources data{CARLOT_SOURCE_DATA_DIR};
    LargestRun best;
    for (const char* runId : {"r0", "r1", "r2", "r3"}) {
        std::string error;
        auto roads = carlot::traffic::LoadRoadNetwork(
            data, std::string("runs/") + runId + "/roads.json", error);
        auto layout = carlot::parking::LoadLotLayout(data, runId, error);
        if (roads && layout && roads->ways.size() > best.roads.ways.size()) {
            best = LargestRun{runId, std::move(*layout), std::move(*roads)};
        }
    }
    return best;
}

/* The route requests a run makes: spawn to queue, queue to every slot, parking places to every
   service slot, every slot to the exit, passing lanes end to end. */
struct Request {
    glm::vec3 from;
    glm::vec3 to;
    std::vector<RoadType> filter;
};

std::vector<Request> RunRequests(const LargestRun& run, const TrafficWorld& world) {
    const LotLayout& layout = run.layout;
    std::vector<Request> requests;
    requests.push_back(
        {layout.clientSpawnPoint.position, layout.clientQueuePoint.position, {RoadType::Enter}});
    std::vector<glm::vec3> parks;
    std::vector<glm::vec3> services;
    for (const auto& station : layout.stations) {
        for (const auto& slot : station.slots) {
            (station.requestType == carlot::RequestType::Park ? parks : services)
                .push_back(slot.vehicleTarget.position);
        }
    }
    for (const auto* list : {&parks, &services}) {
        for (const glm::vec3& slot : *list) {
            requests.push_back({layout.clientQueuePoint.position, slot, {RoadType::Enter}});
        }
    }
    for (const glm::vec3& park : parks) {
        for (const glm::vec3& service : services) {
            requests.push_back({park, service, {RoadType::Enter}});
        }
    }
    for (const glm::vec3& service : services) {
        requests.push_back({service, layout.clientExitPoint.position, {RoadType::Exit}});
    }
    for (const auto& way : world.traffic->Ways()) {
        if ((way->roadType & RoadType::Animation) == RoadType::Animation) {
            requests.push_back({way->startPoint, way->endPoint, {}});
        }
    }
    return requests;
}

// One route request of a run on its largest network, cycling through every kind of request
// the game makes; the candidate lists are warm (the network does not change during a run).
void BM_CalculateRoute(benchmark::State& state) {
    LargestRun run = LoadLargestRun();
    TrafficWorld world(std::move(run.roads));
    std::vector<Request> requests = RunRequests(run, world);
    for (const Request& r : requests) {  // warm-up
        world.traffic->CalculateRoute(r.from, r.to, ClientType::Car, 2.0f, r.filter);
    }
    size_t i = 0;
    for (auto _ : state) {
        const Request& r = requests[i];
        auto route = world.traffic->CalculateRoute(r.from, r.to, ClientType::Car, 2.0f, r.filter);
        benchmark::DoNotOptimize(route.get());
        i = i + 1 == requests.size() ? 0 : i + 1;
    }
    state.SetLabel(run.runId + ", " + std::to_string(world.traffic->Ways().size()) + " ways, " +
                   std::to_string(requests.size()) + " requests");
}
BENCHMARK(BM_CalculateRoute)->Unit(benchmark::kMicrosecond);

// The same requests with every search made afresh: what the kept candidate lists save.
void BM_CalculateRouteUncached(benchmark::State& state) {
    LargestRun run = LoadLargestRun();
    TrafficWorld world(std::move(run.roads));
    world.traffic->SetRouteCacheEnabled(false);
    std::vector<Request> requests = RunRequests(run, world);
    size_t i = 0;
    for (auto _ : state) {
        const Request& r = requests[i];
        auto route = world.traffic->CalculateRoute(r.from, r.to, ClientType::Car, 2.0f, r.filter);
        benchmark::DoNotOptimize(route.get());
        i = i + 1 == requests.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_CalculateRouteUncached)->Unit(benchmark::kMicrosecond);

/* Keeps a vehicle driving. A client car does what clients do, over and over: from the spawn
   point to the queue, its parking place, its service slot and out, then it appears at the
   spawn point again. A passing car starts its lane again at its end. */
struct Driver {
    struct Stop {
        glm::vec3 at;
        RoadType filter;
    };
    carlot::parking::Vehicle* car = nullptr;
    std::vector<Stop> stops;
    glm::vec3 spawn{0.0f};
    size_t next = 0;
    std::shared_ptr<carlot::traffic::Way> lane;

    void Go() {
        if (lane) {
            car->GetGameObject().SetPosition(lane->startPoint);
            car->SetDestination(lane->endPoint, [this] { Go(); }, carlot::CarState::Idle, true, {});
            return;
        }
        if (next == stops.size()) {
            next = 0;
            car->GetGameObject().SetPosition(spawn);
        }
        const Stop& stop = stops[next++];
        car->SetDestination(stop.at, [this] { Go(); }, carlot::CarState::Idle, true, {stop.filter});
    }
};

// One fixed step of a busy run: 40 vehicles on the largest network, 24 passing on the two
// lanes and 16 clients going round the lot, all checking traffic and most of them moving.
void BM_TrafficStep(benchmark::State& state) {
    LargestRun run = LoadLargestRun();
    TrafficWorld world(std::move(run.roads));
    std::vector<std::shared_ptr<carlot::traffic::Way>> lanes;
    for (const auto& way : world.traffic->Ways()) {
        if ((way->roadType & RoadType::Animation) == RoadType::Animation) {
            lanes.push_back(way);
        }
    }
    std::vector<glm::vec3> parks;
    std::vector<glm::vec3> services;
    for (const auto& station : run.layout.stations) {
        for (const auto& slot : station.slots) {
            (station.requestType == carlot::RequestType::Park ? parks : services)
                .push_back(slot.vehicleTarget.position);
        }
    }
    std::vector<std::unique_ptr<Driver>> drivers;
    for (int i = 0; i < 24; ++i) {
        const auto& lane = lanes[static_cast<size_t>(i) % lanes.size()];
        auto d = std::make_unique<Driver>();
        d->car = world.AddVehicle(lane->startPoint, 0.0f, "passing");
        d->car->Priority = -500;
        d->lane = lane;
        drivers.push_back(std::move(d));
    }
    const LotLayout& layout = run.layout;
    for (size_t i = 0; i < 16; ++i) {
        auto d = std::make_unique<Driver>();
        d->spawn = layout.clientSpawnPoint.position;
        d->car = world.AddVehicle(d->spawn, layout.clientSpawnPoint.yaw, "client");
        d->stops = {{layout.clientQueuePoint.position, RoadType::Enter},
                    {parks[i % parks.size()], RoadType::Enter},
                    {services[i % services.size()], RoadType::Enter},
                    {layout.clientExitPoint.position, RoadType::Exit}};
        drivers.push_back(std::move(d));
    }
    // The cars set off one after another, the passing ones about 3.5 m apart on each lane;
    // then the traffic settles.
    for (size_t i = 0; i < 24; i += 2) {
        drivers[i]->Go();
        drivers[i + 1]->Go();
        if (24 + i / 2 + 4 < drivers.size()) {
            drivers[24 + i / 2 + 4]->Go();
        }
        world.Steps(35);
    }
    for (size_t i = 24; i < 28; ++i) {
        drivers[i]->Go();
        world.Steps(35);
    }
    world.Steps(2000);
    for (auto _ : state) {
        world.scene.RunFrame(TrafficWorld::kStep);  // exactly one fixed step
    }
    int moving = 0;
    for (const auto& d : drivers) {
        moving += d->car->State() == carlot::CarState::Forward ? 1 : 0;
    }
    state.counters["moving"] = moving;
    state.SetLabel(run.runId + ", 40 vehicles");
}
BENCHMARK(BM_TrafficStep)->Unit(benchmark::kMicrosecond);

}  // namespace
