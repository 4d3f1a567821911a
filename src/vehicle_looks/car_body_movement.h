#pragma once

#include <glm/vec3.hpp>

#include "platform/scene.h"

namespace carlot::platform {
class DrawPose;
}

namespace carlot::vehicle_looks {

/* Sways the car body with the car's acceleration: it leans back when speeding up, dips when
   braking and rolls in turns. The sway is a drawn pose of the body: the game's own transforms
   (the driver's door receivers walk to) stay where the game put them. */
class CarBodyMovement : public platform::Component {
public:
    enum class UpdateType { Frame, PhysicsStep };

    static constexpr const char* kMissingReferences =
        "m_movementPivot or m_vehicleBody is not assigned in the inspector!";

    /* The object whose motion is measured. */
    platform::Handle<platform::GameObject> m_movementPivot;
    /* The body's drawn pose, which sways. */
    platform::Handle<platform::DrawPose> m_vehicleBody;
    glm::vec3 m_maxMovement{0.25f, 0.5f, 0.25f};
    /* Degrees: x rolls about the forward axis, z pitches about the right axis. */
    glm::vec3 m_maxRotation{20.0f, 0.0f, 10.0f};
    float m_velocityMultiplier = 0.2f;
    float m_velocityInfluence = 0.25f;
    float m_accelerationMultiplier = 0.2f;
    float m_accelerationInfluence = 0.75f;
    /* Per second. */
    float m_movementSmoothing = 20.0f;
    UpdateType m_updateType = UpdateType::PhysicsStep;

    /* One step of `dt` seconds (public for tests; the hooks call it). */
    void Step(float dt);
    const glm::vec3& BodyMovement() const { return _lastBodyMovement; }

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    glm::vec3 _lastPosition{0.0f};
    glm::vec3 _lastVelocity{0.0f};
    glm::vec3 _lastBodyMovement{0.0f};
    bool _ready = false;
};

}  // namespace carlot::vehicle_looks
