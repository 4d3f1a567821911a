#pragma once

#include "clientsystem/client.h"
#include "platform/scene.h"

namespace carlot::parking {

class Driver;
class SimpleAgent;
class Vehicle;

/* The driver figure of one client vehicle: drives it to the queue place and hands its wish
   over as a request, follows the manager's movement orders and finally drives away. */
class VehicleClient : public platform::Component, public clientsystem::IClient {
public:
    /* Seconds the vehicle takes to turn to its look point after a movement. */
    static constexpr float kTurnTime = 0.25f;

    void Init(Vehicle* vehicleInstance, RequestType requestType, const glm::vec3& waitPos,
              const glm::vec3& exitPos, const glm::vec3& queuePos);

    void GetInLine(std::function<void(std::shared_ptr<clientsystem::IRequest>)> onReady) override;
    void HandleMovement(const clientsystem::WorldObjectData& target,
                        std::function<void()> onComplete, CarState completeState, bool rotateForce,
                        std::vector<RoadType> filter) override;
    /* Drives to the exit; there the vehicle (with the figure seated in it) is removed. */
    void LeaveArea() override;
    /* The vehicle's door while seated, else the figure's own position and forward. */
    clientsystem::WorldObjectData GetWorldData() const override;

    Vehicle* VehicleInstance() const;
    RequestType GetRequestType() const { return _requestType; }

private:
    RequestType _requestType = RequestType::None;
    glm::vec3 _queuePos{0.0f};
    glm::vec3 _waitPos{0.0f};
    glm::vec3 _exitPos{0.0f};
    SimpleAgent* _agent = nullptr;
    platform::Handle<platform::GameObject> _oldParent;
    Driver* _driver = nullptr;
    platform::Handle<Vehicle> _vehicle;
};

}  // namespace carlot::parking
