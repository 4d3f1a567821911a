/*
 * Turns the motion of a pivot object into a lean of the drawn body. Step derives local velocity
 * and acceleration from successive pivot positions, eases a stored lean towards their negative and
 * writes it to the body's pose as an offset and a tilt. Start has to record a first position
 * before Step does anything, and m_updateType decides which update hook drives it.
 */
#include "vehicle_looks/car_body_movement.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/log.h"
#include "platform/render/render_components.h"

namespace carlot::vehicle_looks {

void CarBodyMovement::Start() {
    if (!m_movementPivot || !m_vehicleBody) {
        platform::Log::Error(kMissingReferences);
        return;
    }
    // Without this starting point the first step would measure a jump from the origin as a huge
    // speed.
    _lastPosition = m_movementPivot->GetPosition();
    _ready = true;
}

void CarBodyMovement::Update() {
    if (m_updateType == UpdateType::Frame) {
        Step(GetTime().deltaTime);
    }
}

void CarBodyMovement::FixedUpdate() {
    if (m_updateType == UpdateType::PhysicsStep) {
        Step(GetTime().fixedDeltaTime);
    }
}

void CarBodyMovement::Step(float dt) {
    platform::GameObject* pivot = m_movementPivot.Get();
    platform::DrawPose* body = m_vehicleBody.Get();
    if (!_ready || pivot == nullptr || body == nullptr || dt <= 0.0f) {
        return;
    }
    // 1. Velocity in the pivot's own frame.
    const glm::vec3 position = pivot->GetPosition();
    const glm::vec3 v = glm::inverse(pivot->GetRotation()) * ((position - _lastPosition) / dt);
    // 2. Acceleration; remember this step.
    const glm::vec3 a = (v - _lastVelocity) / dt;
    _lastPosition = position;
    _lastVelocity = v;
    // 3. Ease towards the target lean, each axis within [-1, 1].
    const float k = std::clamp(dt * m_movementSmoothing, 0.0f, 1.0f);
    // With the default factors, v.z = 4 and a.z = 2 give -(0.2 + 0.3) = -0.5, which once reached
    // is a 0.125 shift and a 5 degree pitch, both negative.
    const glm::vec3 target = -(v * m_velocityMultiplier * m_velocityInfluence +
                               a * m_accelerationMultiplier * m_accelerationInfluence);
    const glm::vec3 m = glm::clamp(_lastBodyMovement + (target - _lastBodyMovement) * k,
                                   glm::vec3(-1.0f), glm::vec3(1.0f));
    _lastBodyMovement = m;
    // 4. Offset; 5. pitch about the right axis times roll about the forward axis.
    body->position = m * m_maxMovement;
    body->rotation =
        glm::angleAxis(glm::radians(m.z * m_maxRotation.z), glm::vec3(1.0f, 0.0f, 0.0f)) *
        glm::angleAxis(glm::radians(m.x * m_maxRotation.x), glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace carlot::vehicle_looks
