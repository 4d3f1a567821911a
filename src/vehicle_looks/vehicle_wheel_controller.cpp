#include "vehicle_looks/vehicle_wheel_controller.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "traffic/road_user.h"

namespace carlot::vehicle_looks {
namespace {

/* The angle in [0, 360): a spin angle left to grow would push the sine and cosine of the wheel
   turn onto their slow path for large arguments, and lose precision. */
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;  // a tiny negative angle rounds up to 360 itself
    }
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

void VehicleWheelController::Awake() {
    _vehicle = GetGameObject().GetComponentInParent<traffic::RoadUser>();
}

void VehicleWheelController::FixedUpdate() {
    traffic::RoadUser* vehicle = _vehicle.Get();
    if (vehicle == nullptr || !GetScene().IsPresentationAttached()) {
        return;  // nobody would see the wheels turn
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
            w.Rotation = WrapDegrees(w.Rotation + m_rotateSpeed * vehicle->Speed() * dt);
        } else if (vehicle->State() == CarState::Back) {
            w.Rotation = WrapDegrees(w.Rotation - m_rotateSpeed * vehicle->Speed() * dt);
        }
        if (platform::GameObject* object = w.wheel.Get()) {
            object->SetLocalRotation(steer * glm::angleAxis(glm::radians(w.Rotation), right));
        }
    }
}

}  // namespace carlot::vehicle_looks
