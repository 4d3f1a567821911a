#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/scene.h"

namespace carlot::traffic {
class RoadUser;
}

namespace carlot::vehicle_looks {

/* Spins the wheels with the vehicle's driving and turns the steering wheels with its
   steering angle, every fixed step while something draws the scene (nothing else reads the
   wheels' turn). */
class VehicleWheelController : public platform::Component {
public:
    struct Wheel {
        platform::Handle<platform::GameObject> wheel;
        bool m_isSteering = false;
        /* Spin angle in degrees, in [0, 360). */
        float Rotation = 0.0f;
    };

    std::vector<Wheel> m_wheels;
    /* Spin degrees per metre driven. */
    float m_rotateSpeed = 60.0f;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    platform::Handle<traffic::RoadUser> _vehicle;
};

}  // namespace carlot::vehicle_looks
