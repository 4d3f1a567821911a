/*
 * Turns the orders a client receives into destination orders for its vehicle and finishes each one
 * in an arrival callback. Init binds the figure to its vehicle and seats the driver, and must come
 * first because the movement methods return silently without a vehicle. GetInLine ends by handing
 * out a request, HandleMovement by turning the car to its look point, and LeaveArea by destroying
 * the car. Each callback carries a life token, as the drive may outlast this component.
 */
#include "parking/vehicle_client.h"

#include <glm/geometric.hpp>

#include "clientsystem/request.h"
#include "foundation/event_system_manager.h"
#include "parking/driver.h"
#include "parking/simple_agent.h"
#include "parking/vehicle.h"
#include "platform/tween.h"

namespace carlot::parking {

void VehicleClient::Init(Vehicle* vehicleInstance, RequestType requestType,
                         const glm::vec3& waitPos, const glm::vec3& exitPos,
                         const glm::vec3& queuePos) {
    _waitPos = waitPos;
    _exitPos = exitPos;
    _queuePos = queuePos;
    _requestType = requestType;
    _oldParent = GetGameObject().GetParent();
    _agent = GetComponent<SimpleAgent>();
    _driver = GetComponent<Driver>();
    _vehicle = vehicleInstance;
    // The driver must know its vehicle before it is told to get in, so Init precedes GetInTheCar.
    // A figure without a Driver component still keeps its vehicle and positions.
    if (_driver != nullptr) {
        _driver->Init(vehicleInstance);
        _driver->GetInTheCar();
    }
}

Vehicle* VehicleClient::VehicleInstance() const {
    return _vehicle.Get();
}

void VehicleClient::GetInLine(
    std::function<void(std::shared_ptr<clientsystem::IRequest>)> onReady) {
    Vehicle* vehicle = _vehicle.Get();
    if (vehicle == nullptr) {
        return;
    }
    // The request is built on arrival, not when the order is given, so onReady does not run at all
    // if there is no vehicle.
    vehicle->SetDestination(_queuePos,
                            [life = Life(), this, onReady = std::move(onReady)]() {
                                // The callback uses this, which is only valid while the life token
                                // has not expired, so the test has to come before any member
                                // access.
                                if (life.expired()) {
                                    return;
                                }
                                auto request = std::make_shared<clientsystem::VehicleRequest>(
                                    _requestType, this, _vehicle.Get(), 0.0f);
                                if (onReady) {
                                    onReady(request);
                                }
                                // Raised after onReady, so listeners to the event run when the
                                // request has already been handed over.
                                foundation::EventSystemManager::Of(GetScene())
                                    .InvokeEvent(foundation::EventId::CarGetInLine);
                            },
                            CarState::InQueue, true, {RoadType::Enter});
}

void VehicleClient::HandleMovement(const clientsystem::WorldObjectData& target,
                                   std::function<void()> onComplete, CarState completeState,
                                   bool rotateForce, std::vector<RoadType> filter) {
    Vehicle* vehicle = _vehicle.Get();
    if (vehicle == nullptr) {
        return;
    }
    vehicle->SetDestination(
        target.pos,
        [life = Life(), this, lookPoint = target.lookPoint, onComplete = std::move(onComplete)]() {
            if (life.expired()) {
                return;
            }
            if (onComplete) {
                onComplete();
            }
            // Looked up again because the vehicle may have gone during the drive or inside
            // onComplete.
            Vehicle* arrived = _vehicle.Get();
            if (arrived == nullptr) {
                return;
            }
            platform::GameObject& car = arrived->GetGameObject();
            const glm::vec3 d = lookPoint - car.GetPosition();
            // Only the horizontal distance counts. With the look point straight above, below or at
            // the car there is no direction to turn to, so the car keeps its rotation.
            if (glm::length(glm::vec2(d.x, d.z)) > 1e-5f) {
                // Yaw about the vertical axis, with +Z as zero: d = (0, 0, 1) gives 0 degrees and
                // d = (1, 0, 0) gives 90. The height difference is ignored, so the car never
                // pitches.
                const glm::quat look =
                    glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0.0f, 1.0f, 0.0f));
                platform::Handle<platform::GameObject> handle(&car);
                GetScene()
                    .Tweens()
                    .To<glm::quat>(
                        [handle]() {
                            return handle ? handle->GetRotation() : glm::quat(1, 0, 0, 0);
                        },
                        [handle](glm::quat q) {
                            if (handle) {
                                handle->SetRotation(q);
                            }
                        },
                        look, kTurnTime)
                    .SetLink(car.Life());
            }
            // Happens on arrival, without waiting for the turn to end, and also when no turn was
            // needed.
            arrived->Priority += 1;
        },
        completeState, rotateForce, filter);
}

void VehicleClient::LeaveArea() {
    Vehicle* vehicle = _vehicle.Get();
    if (vehicle == nullptr) {
        return;
    }
    vehicle->SetDestination(_exitPos,
                            [life = Life(), this]() {
                                if (life.expired()) {
                                    return;
                                }
                                if (Vehicle* leaving = _vehicle.Get()) {
                                    GetScene().Destroy(&leaving->GetGameObject());
                                }
                            },
                            CarState::Idle, true, {RoadType::Exit});
}

clientsystem::WorldObjectData VehicleClient::GetWorldData() const {
    Vehicle* vehicle = _vehicle.Get();
    // Being seated is not enough: if the vehicle has gone, the figure's own place is used.
    if (_driver != nullptr && _driver->IsInTheCar() && vehicle != nullptr) {
        return vehicle->GetWorldData();
    }
    return clientsystem::WorldObjectData(GetGameObject());
}

}  // namespace carlot::parking
