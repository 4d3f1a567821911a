#include <gtest/gtest.h>

#include <algorithm>

#include "clientsystem/handler.h"
#include "clientsystem/handler_factory.h"
#include "foundation/singletons.h"
#include "parking/lot_layout.h"
#include "parking/vehicle.h"
#include "parking/vehicle_client.h"
#include "platform/resources.h"
#include "support/fixture_lot.h"

namespace carlot::test {
namespace {

/* The shipped lot of a run with only its first station open. */
FixtureLotPlan ShippedLot(const std::string& runId, int capacity) {
    std::string error;
    auto layout = parking::LoadLotLayout(foundation::DataAssetResources(), runId, error);
    EXPECT_TRUE(layout.has_value()) << error;
    FixtureLotPlan plan;
    plan.stations.clear();
    bool first = true;
    for (const parking::LotStation& station : layout->stations) {
        FixtureStation s{.type = station.requestType,
                         .slots = static_cast<int>(station.slots.size()),
                         .storedSlots = 0,
                         .storedWorkers = 0,
                         .needWorker = station.needWorker};
        if (station.requestType == RequestType::Park) {
            s.storedSlots = static_cast<int>(station.slots.size());
        } else if (first) {
            s.storedSlots = 2;
            s.storedWorkers = 1;
            s.levels = {{2.0f, 10.0f, 5.0f}, {2.0f, 20.0f, 10.0f}};
            first = false;
        }
        plan.stations.push_back(s);
    }
    plan.layout = *layout;
    plan.realVehicles = true;
    plan.capacity = capacity;
    return plan;
}

TEST(RealVehicleCycleTest, ClientsDriveInParkGetServedPayAndDriveAway) {
    FixtureLot lot(ShippedLot("r1", 2));
    ASSERT_NE(lot.run, nullptr);
    std::vector<CarState> firstStates;
    platform::Handle<parking::Vehicle> firstVehicle;
    const bool done = lot.RunUntil(
        [&] {
            if (!firstVehicle) {
                if (auto* client = lot.scene.FindObjectOfType<parking::VehicleClient>()) {
                    firstVehicle = client->VehicleInstance();
                }
            }
            if (parking::Vehicle* vehicle = firstVehicle.Get()) {
                if (firstStates.empty() || firstStates.back() != vehicle->State()) {
                    firstStates.push_back(vehicle->State());
                }
            }
            return lot.Finished() >= 2;
        },
        240.0);
    ASSERT_TRUE(done) << "finished " << lot.Finished();
    EXPECT_EQ(lot.wallet.payments.size(), 2u);
    // The first vehicle drove in, parked while its order was taken, woke up and drove on.
    // (At the queue place it is sent on at once, so InQueue never shows.)
    const auto park = std::find(firstStates.begin(), firstStates.end(), CarState::InPark);
    ASSERT_NE(park, firstStates.end());
    EXPECT_NE(std::find(firstStates.begin(), park, CarState::Forward), park);
    EXPECT_NE(std::find(park, firstStates.end(), CarState::Forward), firstStates.end());
    EXPECT_GT(lot.scene.GetTime().time, 5.0);  // it really drove
    // Vehicles that left are removed at the exit.
    ASSERT_TRUE(lot.RunUntil([&] { return !firstVehicle; }, 60.0));
}

}  // namespace
}  // namespace carlot::test
