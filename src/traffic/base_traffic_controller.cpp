/*
 * Keeps a flow of pooled cars running along the lanes that match one road kind. The run's
 * initialisation event leads to `Init`, which gathers the lanes, makes the pool and may start the
 * timer loop. Each `Trigger` takes a car from the pool, has the subclass dress it and send it, and
 * the arrival callback puts it back. `Trigger` needs `Init` to have found lanes first.
 */
#include "traffic/base_traffic_controller.h"

#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "platform/log.h"
#include "traffic/passing_cars.h"
#include "traffic/road_network.h"
#include "traffic/road_user.h"
#include "traffic/traffic_manager.h"
#include "traffic/way.h"

namespace carlot::traffic {
namespace {

/* The road kind as its single name ("Animation"), else its number. */
std::string RoadTypeText(RoadType type) {
    if (type == RoadType::Gameplay) {
        return "Gameplay";
    }
    // A value with exactly one name gives that name; a combination of flags gives its number.
    platform::Json names = RoadTypeToJson(type);
    return names.size() == 1 ? names[0].get<std::string>() : std::to_string(static_cast<int>(type));
}

}  // namespace

void BaseTrafficController::OnEnable() {
    if (auto* run = GetComponent<gameplay::Run>()) {
        // Removed before it is added, so that enabling twice does not make one event run `Init`
        // twice.
        run->OnRunInitialized().Remove(this);
        run->OnRunInitialized().Add(this, [this]() { Init(); });
    }
}

void BaseTrafficController::OnDisable() {
    if (auto* run = GetComponent<gameplay::Run>()) {
        run->OnRunInitialized().Remove(this);
    }
    // Lanes and pool are kept. Enabling again only subscribes, so the flow resumes with the next
    // run initialisation or a call of `StartSpawnLoop`.
    StopSpawnLoop();
}

void BaseTrafficController::Init() {
    _animationWays.clear();
    if (auto* traffic = GetComponent<TrafficManager>()) {
        for (const auto& way : traffic->Ways()) {
            // Nothing may remain of the wanted flags once the lane's are taken away. Wanted bits
            // 0110 accept a lane with 0111, but a lane with 0010 leaves 0100 and is refused.
            if ((static_cast<int>(m_roadType) & ~static_cast<int>(way->roadType)) == 0) {
                _animationWays.push_back(way);
            }
        }
    }
    if (_animationWays.empty()) {
        return;
    }
    // A repeated `Init` renews the lanes but keeps the pool and the cars in it.
    if (!_vehiclePool) {
        _vehiclePool.emplace([this]() { return SpawnVehicle(); },
                             [this](RoadUser& v) { ReleaseVehicle(v); },
                             [](RoadUser& v) { v.GetScene().Destroy(&v.GetGameObject()); });
    }
    if (m_autoSpawn) {
        StartSpawnLoop();
    }
}

void BaseTrafficController::StartSpawnLoop() {
    // Without this a second loop would run beside the first, whose handle would be lost.
    StopSpawnLoop();
    _currentFlow = StartRoutine(SpawnLoop());
}

void BaseTrafficController::StopSpawnLoop() {
    StopRoutine(_currentFlow);
    // Cleared so that `IsSpawning` turns false.
    _currentFlow = {};
}

platform::Routine BaseTrafficController::SpawnLoop() {
    while (true) {
        // The pause comes before the car, so the first one appears only after a wait. A new length
        // is drawn each round, and the loop ends only from outside.
        co_await platform::WaitForSeconds{GetScene().GetRandom().Range(m_minMax.x, m_minMax.y)};
        Trigger();
    }
}

void BaseTrafficController::Trigger() {
    if (IsDestroyed()) {
        return;  // the lot is being removed: a car sent now would be made under it
    }
    if (_animationWays.empty() || !_vehiclePool) {
        platform::Log::Warning(
            platform::FormatText("No Valid Ways found [{0}]", {RoadTypeText(m_roadType)}));
        return;
    }
    const auto& way = _animationWays[static_cast<size_t>(
        GetScene().GetRandom().Range(0, static_cast<int>(_animationWays.size())))];
    RoadUser* vehicle = _vehiclePool->Get();
    if (vehicle == nullptr) {
        return;
    }
    // The car may already be switched on here; the release switches it off again.
    if (!InitVehicleInternal(*vehicle)) {
        // No looks for it: the car is not sent.
        _vehiclePool->Release(*vehicle);
        return;
    }
    // Decorative cars yield to client cars at any encounter.
    vehicle->Priority = -500;
    // A car can arrive after this controller is gone. The callback therefore tests the token
    // before it touches any member.
    platform::LifeToken life = Life();
    SetDestination(*vehicle, *way, [this, life](RoadUser& arrived) {
        if (!life.expired() && _vehiclePool) {
            _vehiclePool->Release(arrived);
        }
    });
}

RoadUser* BaseTrafficController::SpawnVehicle() {
    IPassingCars* cars = GetScene().GetService<IPassingCars>();
    if (cars == nullptr) {
        platform::Log::Error("The scene has no passing car maker; no passing car is made.");
        return nullptr;
    }
    platform::GameObject* parent = &GetGameObject();
    // Cars belong to the current run's object where there is one, else to this controller's own.
    if (auto* gameplay = gameplay::GameplayManager::TryInstance(GetScene())) {
        if (gameplay::Run* run = gameplay->CurrentRunInstance()) {
            parent = &run->GetGameObject();
        }
    }
    if (parent->IsDestroyed()) {
        return nullptr;  // the lot is being removed: a car made under it would go with it
    }
    return cars->MakeCar(*parent);
}

bool BaseTrafficController::InitVehicleInternal(RoadUser& vehicle) {
    // A pooled car may have been destroyed together with its parent while it waited.
    if (vehicle.IsDestroyed() || vehicle.GetGameObject().IsDestroyed()) {
        return false;
    }
    vehicle.GetGameObject().SetActive(true);
    return InitVehicle(vehicle);
}

void BaseTrafficController::ReleaseVehicle(RoadUser& vehicle) {
    // Takes the car off its lane, which would otherwise still list a car that is switched off.
    if (Route* route = vehicle.Route()) {
        if (Way* way = route->CurrentWay()) {
            way->RemoveVehicle(&vehicle);
        }
    }
    vehicle.GetGameObject().SetActive(false);
}

}  // namespace carlot::traffic
