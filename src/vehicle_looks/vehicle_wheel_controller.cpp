#include "vehicle_looks/vehicle_wheel_controller.h"

#include <glm/gtc/quaternion.hpp>

#include "traffic/road_user.h"

namespace carlot::vehicle_looks {

void VehicleWheelController::Awake() {
    _vehicle = GetGameObject().GetComponentInParent<traffic::RoadUser>();
}

void VehicleWheelController::FixedUpdate() {
    traffic::RoadUser* vehicle = _vehicle.Get();
    if (vehicle == nullptr) {
        return;
    }
    float dt = GetTime().fixedDeltaTime;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 right(1.0f, 0.0f, 0.0f);
    for (Wheel& w : m_wheels) {
        glm::quat steer(1.0f, 0.0f, 0.0f, 0.0f);
        if (w.m_isSteering) {
            steer = glm::angleAxis(glm::radians(vehicle->SteeringAngle), up);
        }
        if (vehicle->State() == CarState::Forward) {
            w.Rotation += m_rotateSpeed * vehicle->Speed() * dt;
        } else if (vehicle->State() == CarState::Back) {
            w.Rotation -= m_rotateSpeed * vehicle->Speed() * dt;
        }
        if (platform::GameObject* object = w.wheel.Get()) {
            object->SetLocalRotation(steer * glm::angleAxis(glm::radians(w.Rotation), right));
        }
    }
}

}  // namespace carlot::vehicle_looks
