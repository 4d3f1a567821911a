#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "clientsystem/world_object.h"
#include "foundation/game_types.h"
#include "platform/notification.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "traffic/road_user.h"
#include "vehicle_looks/serviced_vehicle.h"

namespace carlot::gameplay {
class GameplayManager;
}
namespace carlot::platform {
class NavigationArea;
}
namespace carlot::traffic {
class Route;
class WayPiece;
}  // namespace carlot::traffic
namespace carlot::parking {

class VehicleVfxController;

/* Callback of a state change: (previous, new). */
using StateDelegate = std::function<void(CarState, CarState)>;

/* One road vehicle, a client of the lot or passing traffic. It asks the traffic manager for a
   route, drives it piece by piece every fixed step, yields to other vehicles as the route's
   traffic check says, and at the end stops in a given state and calls back. State changes
   asked for by others (CacheState, the route's end) become visible, with their events, at the
   next fixed step. */
class Vehicle : public traffic::RoadUser,
                public clientsystem::IWorldObject,
                public vehicle_looks::IServicedVehicle {
public:
    /* The speed vehicles drive at when the game gives none (the record's default). */
    static constexpr float kDefaultSpeed = 5.0f;

    Vehicle();
    ~Vehicle() override;

    /* Raised on every applied state change with (previous, new). */
    platform::Notification<CarState, CarState> OnStateChanged;
    /* Raised at the end of Init. */
    platform::Notification<> OnVehicleInit;

    /* Takes the model and colour data: replaces the model instance with one of the config's
       model template under the model holder, then raises OnVehicleInit. */
    void Init(const vehicle_looks::VehicleConfig& config);
    void Init(std::shared_ptr<const vehicle_looks::VehicleConfig> config);
    /* Drives to `end` over the roads of the `filter` kinds (empty: all); at the end the
       vehicle takes `completeState` and `onComplete` is called. `forceRotate` turns it at once
       along the route's first piece. Without a route it does not start driving (see the
       source for what happens to the callback). */
    void SetDestination(const glm::vec3& end, std::function<void()> onComplete,
                        CarState completeState, bool forceRotate,
                        const std::vector<RoadType>& filter) override;
    /* Starts driving `route` from its first piece. */
    void SetRoute(std::unique_ptr<traffic::Route> route, std::function<void()> onComplete);
    /* Asks for a state; it is applied at the next fixed step. */
    void CacheState(CarState state) { _stateCache = state; }
    /* Position: the driver's door; look point: the vehicle's position. */
    clientsystem::WorldObjectData GetWorldData() const override;
    /* Turns the wheels towards `angle` degrees (clamped to the largest steering angle). */
    void Steer(float angle) override;
    /* Sets the applied state to Idle and leaves the pending one (a traffic test tool). */
    void Stop() { _carState = CarState::Idle; }

    /* World units per second: the shared car speed of the progress record (the default
       speed in a scene without a gameplay manager). */
    float Speed() const override;
    glm::vec3 BubblePosition() const;
    CarState State() const override { return _carState; }
    /* The pending state, applied at the next fixed step. */
    CarState PendingState() const { return _stateCache; }
    traffic::Route* Route() const override { return _route.get(); }
    int RouteIndex() const { return routeIndex; }
    bool IsLocked() const { return _lock; }
    vehicle_looks::VehiclePartLocator* PartLocator() const override { return _partLocator.Get(); }
    parking::VehicleVfxController* VehicleVfxController() const { return _vfxController.Get(); }
    const vehicle_looks::VehicleConfig* VehicleConfig() const override {
        return _vehicleConfig.get();
    }
    platform::GameObject* VehicleModel() const override { return _vehicleModel.Get(); }
    /* The faults a service effect shows on the model's animation and exhaust. */
    void ShowEngineBroken(bool broken) override;
    void ShowTireBroken(bool broken) override;
    void ShowExhaustSmoke(bool on) override;
    /* The vehicle kind of the config (Car without one). */
    ClientType GetClientType() const;
    /* Whether the vehicle's footprint is cut out of the walkable surface now. */
    bool IsCarving() const { return _carving; }

    // Template values.
    /* The vehicle's length, passed to the route search. */
    float carLength = 2.0f;
    float maxSteeringAngle = 45.0f;
    float steeringSpeed = 25.0f;
    /* Half sizes of the footprint cut out of the walkable surface while standing. */
    glm::vec3 m_obstacleHalfExtents{0.9f, 0.75f, 1.5f};
    /* Anchor of the request bubble. */
    platform::Handle<platform::GameObject> _bubblePosition;
    /* Holder of the model instance. */
    platform::Handle<platform::GameObject> _modelParent;
    /* Shown while parked. */
    platform::Handle<platform::GameObject> m_sleepParticle;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;

private:
    void ApplyState();
    void MoveForward(traffic::WayPiece& piece);
    void MoveBackward(traffic::WayPiece& piece);
    /* The end of a movement: carving on, the complete state pending, the callback called. */
    void CompleteMovement();
    /* Leaves the current way's list and joins the list of the piece at `routeIndex`. */
    void MoveToPieceWay();
    void LeaveCurrentWay();
    void SetCarving(bool carving);
    void FollowFootprint();
    platform::Routine Unlock();

    CarState _carState = CarState::Idle;
    CarState _stateCache = CarState::Idle;
    std::function<void()> _onComplete;
    int routeIndex = 0;
    std::unique_ptr<traffic::Route> _route;
    CarState _completeState = CarState::Idle;
    bool _lock = false;
    platform::RoutineHandle _unlock;
    /* A movement without a route completes at the next step. */
    bool _arrivalPending = false;

    std::shared_ptr<const vehicle_looks::VehicleConfig> _vehicleConfig;
    platform::Handle<platform::GameObject> _vehicleModel;
    platform::Handle<vehicle_looks::VehiclePartLocator> _partLocator;
    platform::Handle<parking::VehicleVfxController> _vfxController;

    /* Where the car speed is read; found at creation. */
    platform::Handle<gameplay::GameplayManager> _gameplay;

    // The footprint on the walkable surface (when the scene has one).
    bool _carving = false;
    platform::NavigationArea* _obstacleArea = nullptr;
    int _selfObstacle = 0;
    glm::vec3 _footprintPosition{0.0f};
    glm::quat _footprintRotation{1.0f, 0.0f, 0.0f, 0.0f};  // the pose the yaw was read from
    float _footprintYaw = 0.0f;
};

}  // namespace carlot::parking
