#include "parking/vehicle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "gameplay/gameplay_manager.h"
#include "parking/vehicle_animation_controller.h"
#include "parking/vehicle_exhaust_controller.h"
#include "parking/vehicle_vfx_controller.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "traffic/math_extensions.h"
#include "traffic/route.h"
#include "traffic/traffic_manager.h"
#include "traffic/way.h"
#include "vehicle_looks/car_part.h"
#include "vehicle_looks/vehicle_config.h"
#include "vehicle_looks/vehicle_part_locator.h"

namespace carlot::parking {
namespace {

/* The sound kinds of the horns in the game's sound list (CarHorn1 to CarHorn5). */
constexpr int kCarHorn1 = 4;
constexpr int kCarHornCount = 5;

bool IsStopped(CarState state) {
    return state == CarState::Idle || state == CarState::InQueue || state == CarState::InPark;
}

std::string PointText(const glm::vec3& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
           ")";
}

std::string FilterText(const std::vector<RoadType>& filter) {
    std::string text;
    for (RoadType type : filter) {
        text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(type));
    }
    return "[" + text + "]";
}

}  // namespace

// ---- lifetime ----

Vehicle::Vehicle() = default;
Vehicle::~Vehicle() = default;

void Vehicle::Awake() {
    _gameplay = GetScene().FindObjectOfType<gameplay::GameplayManager>();
    SetCarving(true);  // a standing vehicle blocks walkers
}

void Vehicle::OnEnable() {
    _stateCache = CarState::Idle;
    // A pause cut short by switching the vehicle off would otherwise hold it for ever.
    _lock = false;
}

void Vehicle::OnDisable() {
    _lock = false;
    _stateCache = CarState::Idle;
    ApplyState();
}

void Vehicle::OnDestroy() {
    LeaveCurrentWay();
    if (_obstacleArea != nullptr &&
        _obstacleArea == GetScene().GetService<platform::NavigationArea>()) {
        _obstacleArea->RemoveObstacle(_selfObstacle);
    }
    _obstacleArea = nullptr;
    _selfObstacle = 0;
}

// ---- operations ----

void Vehicle::Init(const vehicle_looks::VehicleConfig& config) {
    Init(std::make_shared<const vehicle_looks::VehicleConfig>(config));
}

void Vehicle::Init(std::shared_ptr<const vehicle_looks::VehicleConfig> config) {
    _vehicleConfig = std::move(config);
    if (platform::GameObject* old = _vehicleModel.Get()) {
        old->SetActive(false);  // its listeners leave now, not at the end of the frame
        GetScene().Destroy(old);
    }
    _vehicleModel.Reset();
    _partLocator.Reset();
    platform::GameObject* holder = _modelParent ? _modelParent.Get() : &GetGameObject();
    if (_vehicleConfig) {
        platform::GameObject* model = GetScene().Instantiate(
            _vehicleConfig->Model(), holder, holder->GetPosition(), holder->GetRotation());
        _vehicleModel = model;
        if (model != nullptr) {
            _partLocator = model->GetComponentInChildren<vehicle_looks::VehiclePartLocator>(true);
        }
    }
    _vfxController = GetComponent<parking::VehicleVfxController>();
    OnVehicleInit.Raise();
}

void Vehicle::SetDestination(const glm::vec3& end, std::function<void()> onComplete,
                             CarState completeState, bool forceRotate,
                             const std::vector<RoadType>& filter) {
    _completeState = completeState;
    if (!_gameplay) {
        _gameplay = GetScene().FindObjectOfType<gameplay::GameplayManager>();
    }
    SetCarving(false);  // a moving vehicle does not block walkers
    glm::vec3 start = GetGameObject().GetPosition();
    traffic::TrafficManager* traffic = traffic::TrafficManager::Instance(GetScene());
    std::unique_ptr<traffic::Route> route =
        traffic != nullptr ? traffic->CalculateRoute(start, end, GetClientType(), carLength, filter)
                           : nullptr;
    if (!route || route->path.empty()) {
        // No road leads there. The vehicle stays where it is, but its movement is completed
        // at the next step as if it had arrived, so a client's request goes on instead of
        // holding the lot for ever.
        std::string from = "none";
        std::string to = "none";
        if (traffic != nullptr) {
            if (auto way = traffic->GetBelongedWay(start)) {
                from = way->ToString();
            }
            if (auto way = traffic->GetBelongedWay(end)) {
                to = way->ToString();
            }
        }
        platform::Log::Error(platform::FormatText(
            "Vehicle {0} finds no route from {1} on way {2} to {3} on way {4} over roads {5}",
            {GetGameObject().GetName(), PointText(start), from, PointText(end), to,
             FilterText(filter)}));
        _onComplete = std::move(onComplete);
        _arrivalPending = true;
        return;
    }
    if (forceRotate) {
        glm::vec3 dir = route->path.front()->GetDirection();
        if (traffic::VectorExtensions::Normalized(dir) != glm::vec3(0.0f)) {
            GetGameObject().SetRotation(traffic::RotationExtensions::LookRotation(dir));
        }
    }
    SetRoute(std::move(route), std::move(onComplete));
}

void Vehicle::SetRoute(std::unique_ptr<traffic::Route> route, std::function<void()> onComplete) {
    routeIndex = 0;
    _arrivalPending = false;
    // The vehicle leaves the way it stood on; it joins the new route's first way below.
    LeaveCurrentWay();
    _route = std::move(route);
    _onComplete = std::move(onComplete);
    if (!_route || _route->path.empty()) {
        return;
    }
    traffic::Way* first = _route->path.front()->BelongedWay;
    _route->SetCurrentWay(first);
    if (first != nullptr) {
        first->AddVehicle(this);
    }
    _stateCache = CarState::Forward;
}

clientsystem::WorldObjectData Vehicle::GetWorldData() const {
    glm::vec3 own = GetGameObject().GetPosition();
    platform::GameObject* door = nullptr;
    if (vehicle_looks::VehiclePartLocator* locator = _partLocator.Get()) {
        door = locator->GetTransform(vehicle_looks::CarPart::DoorDriver);
    }
    return clientsystem::WorldObjectData(door != nullptr ? door->GetPosition() : own, own);
}

void Vehicle::Steer(float angle) {
    float a = std::clamp(angle, -maxSteeringAngle, maxSteeringAngle);
    SteeringAngle +=
        (a - SteeringAngle) * std::clamp(steeringSpeed * GetTime().fixedDeltaTime, 0.0f, 1.0f);
}

float Vehicle::Speed() const {
    const gameplay::GameplayManager* gameplay = _gameplay.Get();
    return gameplay != nullptr ? gameplay->GetCarSpeed() : kDefaultSpeed;
}

glm::vec3 Vehicle::BubblePosition() const {
    platform::GameObject* anchor = _bubblePosition.Get();
    return anchor != nullptr ? anchor->GetPosition() : GetGameObject().GetPosition();
}

void Vehicle::ShowEngineBroken(bool broken) {
    platform::GameObject* model = _vehicleModel.Get();
    if (auto* animation = model ? model->GetComponent<VehicleAnimationController>() : nullptr) {
        animation->SetEngineBroken(broken);
    }
}

void Vehicle::ShowTireBroken(bool broken) {
    platform::GameObject* model = _vehicleModel.Get();
    if (auto* animation = model ? model->GetComponent<VehicleAnimationController>() : nullptr) {
        animation->SetTireBroken(broken);
    }
}

void Vehicle::ShowExhaustSmoke(bool on) {
    platform::GameObject* model = _vehicleModel.Get();
    if (auto* exhaust = model ? model->GetComponent<VehicleExhaustController>() : nullptr) {
        exhaust->SetExhaustParticleActive(on);
    }
}

ClientType Vehicle::GetClientType() const {
    return _vehicleConfig ? _vehicleConfig->ClientType() : ClientType::Car;
}

// ---- the fixed step ----

void Vehicle::FixedUpdate() {
    if (_arrivalPending) {
        _arrivalPending = false;
        CompleteMovement();
    }
    // 1. A state asked for since the last step becomes visible now.
    if (_stateCache != _carState) {
        ApplyState();
    }
    // 2. Standing states do not drive.
    if (IsStopped(_carState) || !_route || _route->path.empty()) {
        if (_carving) {
            FollowFootprint();
        }
        return;
    }
    // 3. The traffic check runs every step, also during the pause.
    traffic::WayPiece& piece = *_route->path[static_cast<size_t>(routeIndex)];
    CarState traffic = _route->CheckTraffic(*this);
    // 4. The pause after traffic clears.
    if (_lock) {
        return;
    }
    if (traffic == CarState::Forward) {
        // 5. Starting again after backing or waiting: one step, then a 0.2 s pause.
        if (_stateCache == CarState::Back || _stateCache == CarState::WaitingForTraffic) {
            _lock = true;
            StopRoutine(_unlock);
            _unlock = StartRoutine(Unlock());
        }
        _stateCache = CarState::Forward;
        MoveForward(piece);
        return;
    }
    // 6. Back off or hold.
    _stateCache = traffic;
    if (traffic == CarState::Back) {
        MoveBackward(piece);
    }
}

platform::Routine Vehicle::Unlock() {
    co_await platform::WaitForSeconds{0.2f};
    _lock = false;
}

void Vehicle::MoveForward(traffic::WayPiece& piece) {
    if (!piece.Move(*this, CarState::Forward)) {
        return;
    }
    routeIndex += 1;
    if (routeIndex == static_cast<int>(_route->path.size())) {
        routeIndex = 0;
        CompleteMovement();
        return;
    }
    MoveToPieceWay();
}

void Vehicle::CompleteMovement() {
    if (!_carving) {
        SetCarving(true);
    }
    // The callback may give a new destination at once; it must not find the old one.
    std::function<void()> callback = std::move(_onComplete);
    _onComplete = nullptr;
    _stateCache = _completeState;
    if (callback) {
        callback();
    }
}

void Vehicle::MoveBackward(traffic::WayPiece& piece) {
    if (!piece.Move(*this, CarState::Back)) {
        return;
    }
    if (routeIndex <= 0) {
        // Backed off the start of the route: hold there, blocking walkers.
        _stateCache = CarState::WaitingForTraffic;
        SetCarving(true);
    } else {
        routeIndex -= 1;
    }
    MoveToPieceWay();
}

void Vehicle::MoveToPieceWay() {
    traffic::Way* next = _route->path[static_cast<size_t>(routeIndex)]->BelongedWay;
    traffic::Way* current = _route->CurrentWay();
    if (current != nullptr && current != next) {
        current->RemoveVehicle(this);
    }
    _route->SetCurrentWay(next);
    if (next != nullptr) {
        next->AddVehicle(this);
    }
}

void Vehicle::LeaveCurrentWay() {
    if (_route && _route->CurrentWay() != nullptr) {
        _route->CurrentWay()->RemoveVehicle(this);
    }
}

void Vehicle::ApplyState() {
    CarState previous = _carState;
    _carState = _stateCache;
    OnStateChanged.Raise(previous, _carState);
    // The listeners may have asked for another state; the horn and the sleep particle follow
    // the pending one.
    if (_stateCache == CarState::InQueue && GetScene().CosmeticRandom().Range(0, 100) <= 32) {
        if (auto* audio = GetScene().GetService<platform::IAudioService>()) {
            audio->PlaySound(kCarHorn1 + GetScene().CosmeticRandom().Range(0, kCarHornCount));
        }
    }
    if (platform::GameObject* sleep = m_sleepParticle.Get()) {
        if (_stateCache == CarState::InPark) {
            sleep->SetActive(true);
        } else if (previous == CarState::InPark) {
            sleep->SetActive(false);
        }
    }
}

// ---- footprint ----

void Vehicle::SetCarving(bool carving) {
    platform::NavigationArea* area = GetScene().GetService<platform::NavigationArea>();
    const platform::GameObject& body = GetGameObject();
    // Cutting already, standing and turned exactly as when its footprint was laid, as a car
    // held at the start of its route is at every step: the footprint stays as it is.
    if (carving && _carving && area != nullptr && area == _obstacleArea &&
        area->IsObstacleCarving(_selfObstacle) &&
        traffic::SameBits(body.GetPosition(), _footprintPosition) &&
        traffic::SameBits(body.GetRotation(), _footprintRotation)) {
        return;
    }
    _carving = carving;
    if (area != _obstacleArea) {
        // A new (or no) surface: the old obstacle id means nothing there.
        _obstacleArea = area;
        _selfObstacle = 0;
    }
    if (area == nullptr) {
        return;
    }
    glm::vec3 forward = body.Forward();
    float yaw = std::atan2(forward.x, forward.z);
    if (_selfObstacle == 0 || !area->HasObstacle(_selfObstacle)) {
        _selfObstacle = area->AddObstacle(body.GetPosition(), m_obstacleHalfExtents, yaw);
    } else {
        area->MoveObstacle(_selfObstacle, body.GetPosition(), yaw);
    }
    _footprintPosition = body.GetPosition();
    _footprintRotation = body.GetRotation();
    _footprintYaw = yaw;
    area->SetObstacleCarving(_selfObstacle, carving);
}

void Vehicle::FollowFootprint() {
    // A standing vehicle may still be turned or placed (towards its look point, by a
    // tween); its footprint follows when it has visibly moved.
    const platform::GameObject& body = GetGameObject();
    glm::vec3 forward = body.Forward();
    float yaw = std::atan2(forward.x, forward.z);
    if (glm::length(body.GetPosition() - _footprintPosition) > 0.02f ||
        std::abs(yaw - _footprintYaw) > 0.02f) {
        SetCarving(true);
    }
}

}  // namespace carlot::parking
