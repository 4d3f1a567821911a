/*
 * Drives cars through the shipped lots to prove that each run's road network fits its layout. The
 * run ids come from the game data; for each one the layout and the roads are loaded, and the roads
 * move into a simulated TrafficWorld while the layout supplies the spawn, queue, slot and exit
 * points. One test compares the stored roads with freshly generated ones, and the others check
 * single cars, passing lanes and a stream of cars following each other. The disabled test writes
 * the road files instead of checking them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "parking/lot_layout.h"
#include "parking/vehicle.h"
#include "platform/resources.h"
#include "support/fixture_roads.h"
#include "traffic/road_network.h"
#include "traffic/traffic_manager.h"

/* The road networks shipped with the game: one per run of the game data, derived from the run's
   lot layout by the lot road generator, and drivable from the spawn point to the queue, to
   every slot and out. After a layout change, write them again with
     carlot_tests_traffic --gtest_also_run_disabled_tests \
         --gtest_filter=ShippedRoadsTest.DISABLED_WriteRoadsFromLayouts */
namespace carlot::traffic {
namespace {

using test::TrafficWorld;

// Created on first use and shared by the tests, which read the data from the source tree rather
// than from an installed copy.
platform::Resources& Data() {
    static platform::Resources resources{CARLOT_SOURCE_DATA_DIR};
    return resources;
}

std::string RoadsName(const std::string& runId) {
    return "runs/" + runId + "/roads.json";
}

/* The run ids of the game data, in order. */
std::vector<std::string> ShippedRuns() {
    std::vector<std::string> runs;
    std::string error;
    std::optional<platform::Json> data = Data().LoadJson("game_data.json", &error);
    // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void. The
    // failure is recorded here, so the empty list returned below cannot make a test pass
    // unnoticed.
    EXPECT_TRUE(data) << error;
    if (!data) {
        return runs;
    }
    for (const auto& outer : data->at("outerRunList")) {
        for (const auto& run : outer.at("runDataList")) {
            runs.push_back(run.at("runId").get<std::string>());
        }
    }
    return runs;
}

// The tests move roads out into a world and go on reading layout, so the object must outlive the
// loop body that refers to it.
struct ShippedRun {
    parking::LotLayout layout;
    RoadNetwork roads;
};

std::optional<ShippedRun> Load(const std::string& runId) {
    std::string error;
    auto layout = parking::LoadLotLayout(Data(), runId, error);
    // Both files are tried before giving up, so one run of the test reports problems in either of
    // them.
    EXPECT_TRUE(layout) << error;
    auto roads = LoadRoadNetwork(Data(), RoadsName(runId), error);
    EXPECT_TRUE(roads) << error;
    if (!layout || !roads) {
        return std::nullopt;
    }
    return ShippedRun{std::move(*layout), std::move(*roads)};
}

// The DISABLED_ prefix makes GoogleTest skip this unless asked, which matters because it
// overwrites files in the source tree. It stops at the first run that fails; files written before
// that keep their new content.
TEST(ShippedRoadsTest, DISABLED_WriteRoadsFromLayouts) {
    for (const std::string& runId : ShippedRuns()) {
        std::string error;
        auto layout = parking::LoadLotLayout(Data(), runId, error);
        ASSERT_TRUE(layout) << error;
        auto roads = test::BuildLotRoads(*layout, error);
        ASSERT_TRUE(roads) << error;
        std::ofstream out(std::string(CARLOT_SOURCE_DATA_DIR) + "/" + RoadsName(runId));
        out << WriteRoadNetwork(*roads).dump(1) << "\n";
        ASSERT_TRUE(out.good()) << runId;
    }
}

TEST(ShippedRoadsTest, EveryRunHasRoadsThatMatchItsLayout) {
    std::vector<std::string> runs = ShippedRuns();
    // The loop below would pass on an empty list, so the number of runs is checked first.
    EXPECT_GE(runs.size(), 4u);
    for (const std::string& runId : runs) {
        auto run = Load(runId);
        ASSERT_TRUE(run) << runId;
        std::string error;
        auto generated = test::BuildLotRoads(run->layout, error);
        ASSERT_TRUE(generated) << error;
        // Compared as JSON, the form that is stored, so one comparison covers everything the
        // writer puts out. EXPECT lets the loop go on and list each outdated run.
        EXPECT_EQ(WriteRoadNetwork(run->roads), WriteRoadNetwork(*generated))
            << RoadsName(runId)
            << " is out of date with its layout; write it again (see the top of this file)";
    }
}

/* Drives one car to `target`; the steps taken, or -1 when it did not arrive. */
int Drive(TrafficWorld& world, parking::Vehicle& car, glm::vec3 target, CarState completeState,
          bool forceRotate, std::vector<RoadType> filter) {
    bool arrived = false;
    car.SetDestination(
        target, [&]() { arrived = true; }, completeState, forceRotate, filter);
    // Without a route the car would never arrive, so stepping through the whole bound would only
    // waste time.
    if (car.Route() == nullptr) {
        return -1;
    }
    // Generous: three times the straight-line time plus the corners.
    float distance = glm::length(target - car.GetGameObject().GetPosition());
    // The division gives the number of steps a straight drive at default speed would take. If that
    // were 500, the bound would be 500 * 3 + 400 = 1900 steps.
    int bound =
        static_cast<int>(distance / (parking::Vehicle::kDefaultSpeed * TrafficWorld::kStep)) * 3 +
        400;
    return world.StepUntil([&] { return arrived; }, bound);
}

TEST(ShippedRoadsTest, ACarReachesTheQueueEverySlotAndTheExitOnEveryRun) {
    for (const std::string& runId : ShippedRuns()) {
        auto run = Load(runId);
        ASSERT_TRUE(run) << runId;
        TrafficWorld world(std::move(run->roads));
        const parking::LotLayout& layout = run->layout;
        // Counts the slots really driven to, so a layout without slots fails instead of passing
        // with nothing tested.
        int slots = 0;
        for (const parking::LotStation& station : layout.stations) {
            for (size_t i = 0; i < station.slots.size(); ++i) {
                std::string where = runId + " " + std::string(EnumName(station.requestType)) +
                                    " slot " + std::to_string(i);
                // Each slot gets a new car at the spawn point, so a car never starts from where an
                // earlier trip ended.
                parking::Vehicle* car = world.AddVehicle(layout.clientSpawnPoint.position,
                                                         layout.clientSpawnPoint.yaw, where);
                glm::vec3 queue = layout.clientQueuePoint.position;
                // Drive returns -1 both for a missing route and for a car that ran out of steps,
                // so 0 or more means arrival. The legs build on each other: the next one starts
                // where this one ended, which is why a failure stops the test.
                ASSERT_GE(Drive(world, *car, queue, CarState::InQueue, true, {RoadType::Enter}), 0)
                    << where << ": to the queue";
                EXPECT_LT(glm::length(car->GetGameObject().GetPosition() - queue), 0.15f) << where;
                glm::vec3 target = station.slots[i].vehicleTarget.position;
                ASSERT_GE(Drive(world, *car, target, CarState::InPark, false, {RoadType::Enter}), 0)
                    << where << ": to the slot";
                EXPECT_LT(glm::length(car->GetGameObject().GetPosition() - target), 0.15f) << where;
                // It arrives heading to the slot's side, as it is meant to stand there.
                glm::vec3 facing = glm::normalize(glm::vec3(target.x, 0, 0));
                // A dot product of 0.95 allows about 18 degrees between the car's heading and the
                // slot's side.
                EXPECT_GT(glm::dot(car->GetGameObject().Forward(), facing), 0.95f) << where;
                glm::vec3 exit = layout.clientExitPoint.position;
                // The way out uses Exit roads only, while both legs before it used Enter roads
                // only, so each direction must be connected on its own.
                ASSERT_GE(Drive(world, *car, exit, CarState::Idle, true, {RoadType::Exit}), 0)
                    << where << ": to the exit";
                EXPECT_LT(glm::length(car->GetGameObject().GetPosition() - exit), 0.15f) << where;
                world.scene.Destroy(&car->GetGameObject());
                // Gives the scene one step after the removal before the next car is placed on the
                // same spawn point.
                world.Steps(1);
                ++slots;
            }
        }
        EXPECT_GT(slots, 0) << runId;
    }
}

TEST(ShippedRoadsTest, PassingLanesRunOnTheirOwnFromEndToEnd) {
    for (const std::string& runId : ShippedRuns()) {
        auto run = Load(runId);
        ASSERT_TRUE(run) << runId;
        TrafficWorld world(std::move(run->roads));
        int lanes = 0;
        for (const auto& way : world.traffic->Ways()) {
            // A way may carry several flags, so the Animation bit is tested rather than the whole
            // value.
            if ((way->roadType & RoadType::Animation) != RoadType::Animation) {
                continue;
            }
            ++lanes;
            // Passing cars search over every way: their lane must be the whole route.
            auto route = world.traffic->CalculateRoute(way->startPoint, way->endPoint,
                                                       ClientType::Car, 2.0f, {});
            ASSERT_NE(route, nullptr) << runId << " " << way->m_name;
            // The route text lists the names of its ways, so equality with one name means that the
            // car never leaves the lane.
            EXPECT_EQ(route->ToString(), way->m_name) << runId;
        }
        // At least two lanes must have been checked; with none marked Animation the loop would
        // have skipped everything.
        EXPECT_GE(lanes, 2) << runId;
    }
}

}  // namespace
}  // namespace carlot::traffic

namespace carlot::traffic {
namespace {

/* One client car's trip: spawn, queue, its slot, a pause for the service, the exit. */
struct Trip {
    parking::Vehicle* car = nullptr;
    glm::vec3 slot{0.0f};
    int stage = 0;  // 0 to the queue, 1 to the slot, 2 served, 3 to the exit, 4 gone
    // Also tells whether the car was already sent off: the loop puts it back to 0 when it sets the
    // exit as destination.
    double servedUntil = 0.0;
};

TEST(ShippedRoadsTest, ClientCarsFollowingEachOtherAllGetThroughOnEveryRun) {
    for (const std::string& runId : ShippedRuns()) {
        auto run = Load(runId);
        ASSERT_TRUE(run) << runId;
        TrafficWorld world(std::move(run->roads));
        const parking::LotLayout& layout = run->layout;
        std::vector<glm::vec3> slots;
        for (const parking::LotStation& station : layout.stations) {
            for (const parking::LotSlot& slot : station.slots) {
                slots.push_back(slot.vehicleTarget.position);
            }
        }
        ASSERT_FALSE(slots.empty());
        // Twelve cars, one every 1.2 s, each to another slot; the car at the queue moves on
        // at once, as a waiting place is free for each.
        std::vector<Trip> trips(12);
        // The callbacks keep pointers to elements of trips, so the vector gets its full size at
        // once and must not grow afterwards.
        auto& scene = world.scene;
        int spawned = 0;
        int gone = 0;
        // 60 seconds at 50 steps a second, 3000 steps in all.
        const int maxSteps = 60 * 50;  // a minute of play
        for (int step = 0; step < maxSteps && gone < static_cast<int>(trips.size()); ++step) {
            double now = scene.GetTime().time;
            // At most one car appears per step: the first at time 0, the second at 1.2 s and the
            // twelfth at 13.2 s.
            if (spawned < static_cast<int>(trips.size()) && now >= 1.2 * spawned) {
                Trip& trip = trips[static_cast<size_t>(spawned)];
                // Steps of 7 spread neighbouring cars over the lot. With 12 slots the indices run
                // 0, 7, 2, 9, 4 and so on, and each slot is used once; with fewer slots some are
                // used again.
                trip.slot = slots[static_cast<size_t>(spawned * 7) % slots.size()];
                trip.car =
                    world.AddVehicle(layout.clientSpawnPoint.position, layout.clientSpawnPoint.yaw,
                                     runId + " car " + std::to_string(spawned));
                trip.car->Priority = 0;
                Trip* t = &trip;
                // Arriving at the queue sets the next destination from inside the callback, so the
                // car drives on to its slot without waiting for the loop below.
                trip.car->SetDestination(layout.clientQueuePoint.position,
                                         [t]() {
                                             t->stage = 1;
                                             t->car->SetDestination(
                                                 t->slot, [t]() { t->stage = 2; }, CarState::Idle,
                                                 false, {RoadType::Enter});
                                         },
                                         CarState::InQueue, true, {RoadType::Enter});
                ++spawned;
            }
            for (Trip& trip : trips) {
                // Arrivals happen while the world steps, so a new stage is seen here in the next
                // pass. The else-if chain moves a trip on by one stage at most per pass.
                if (trip.stage == 2) {
                    trip.stage = 3;
                    trip.car->Priority += 1;  // as a client that arrived somewhere
                    trip.servedUntil = now + 2.0;
                } else if (trip.stage == 3 && now >= trip.servedUntil && trip.servedUntil > 0) {
                    // Without this reset the condition would hold again in the next step, and the
                    // route to the exit would be set anew each time.
                    trip.servedUntil = 0;
                    Trip* t = &trip;
                    trip.car->SetDestination(layout.clientExitPoint.position,
                                             [t]() { t->stage = 4; }, CarState::Idle, true,
                                             {RoadType::Exit});
                } else if (trip.stage == 4) {
                    scene.Destroy(&trip.car->GetGameObject());
                    trip.stage = 5;
                    ++gone;
                }
            }
            world.Steps(1);
        }
        // The total shows that something went wrong; the loop after it names each car that got
        // stuck and the stage it had reached.
        EXPECT_EQ(gone, static_cast<int>(trips.size())) << runId << ": some cars stalled";
        for (size_t i = 0; i < trips.size(); ++i) {
            EXPECT_EQ(trips[i].stage, 5)
                << runId << " car " << i << " stopped at stage " << trips[i].stage;
        }
    }
}

}  // namespace
}  // namespace carlot::traffic
