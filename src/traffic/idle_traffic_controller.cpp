/*
 * Gives passing cars their looks and drives them from one end of a lane to the other.
 * `InitVehicle` picks a look, either evenly among all or by the run's weights through
 * `ChooseWeightedLook`, and `SetDestination` places the car and reports its arrival to the base
 * class.
 */
#include "traffic/idle_traffic_controller.h"

#include "gameplay/gameplay_manager.h"
#include "gameplay/run_asset_data.h"
#include "platform/log.h"
#include "platform/random.h"
#include "traffic/passing_cars.h"
#include "traffic/road_user.h"
#include "traffic/way.h"

namespace carlot::traffic {

std::optional<size_t> ChooseWeightedLook(
    const std::vector<foundation::Pair<ClientType, int>>& weights,
    const std::vector<ClientType>& lookKinds, platform::Random& random) {
    int total = 0;
    for (const auto& pair : weights) {
        total += pair.Value;
    }
    // With weights A 2 and B 3, r is 0 to 4. An r of 3 is not below 2, becomes 1, and falls into
    // B. A weight of 0 is never hit.
    int r = random.Range(0, total);
    for (const auto& pair : weights) {
        if (r < pair.Value) {
            for (size_t i = 0; i < lookKinds.size(); ++i) {
                if (lookKinds[i] == pair.Key) {
                    return i;
                }
            }
            // A kind without a look ends the choice; its share does not pass to the other kinds.
            return std::nullopt;
        }
        r -= pair.Value;
    }
    return std::nullopt;
}

bool IdleTrafficController::InitVehicle(RoadUser& vehicle) {
    IPassingCars* cars = GetScene().GetService<IPassingCars>();
    const std::vector<ClientType>* kinds = cars != nullptr ? cars->LookKinds() : nullptr;
    if (kinds == nullptr) {
        return false;
    }
    std::optional<size_t> look;
    platform::Random& random = GetScene().GetRandom();
    // Even over looks, not kinds: a kind with three looks comes up three times as often as one
    // with a single look. The weighted way uses only a kind's first look.
    if (m_allowAllVehicles) {
        if (!kinds->empty()) {
            look = static_cast<size_t>(random.Range(0, static_cast<int>(kinds->size())));
        }
    } else {
        const gameplay::GameplayManager* gameplay =
            gameplay::GameplayManager::TryInstance(GetScene());
        const gameplay::RunAssetData* run =
            gameplay != nullptr ? gameplay->GetCurrentRunAssetData() : nullptr;
        if (run != nullptr) {
            look = ChooseWeightedLook(run->VehicleWeights, *kinds, random);
        }
    }
    // A passing car never drives without looks.
    return look.has_value() && cars->Dress(vehicle, *look);
}

void IdleTrafficController::SetDestination(RoadUser& vehicle, const Way& way,
                                           std::function<void(RoadUser&)> onArrived) {
    // A reused car still stands where its last drive ended, so it is moved to the lane's start
    // first.
    vehicle.GetGameObject().SetPosition(way.startPoint);
    // The car may be gone before the callback runs, so a handle is kept in place of a bare
    // pointer.
    platform::Handle<RoadUser> handle(&vehicle);
    vehicle.SetDestination(way.endPoint,
                           [handle, onArrived = std::move(onArrived)]() {
                               if (RoadUser* arrived = handle.Get()) {
                                   onArrived(*arrived);
                               }
                           },
                           CarState::Idle, true, {});
}

}  // namespace carlot::traffic
