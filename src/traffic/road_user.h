#pragma once

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "foundation/game_types.h"
#include "platform/scene.h"

namespace carlot::traffic {

class Route;

/* A vehicle as the roads see it: its pose (its object's position and heading), its speed and
   steering, its right of way and the route it drives. The route's pieces move and steer it, the
   give-way check reads it, the ways list it and the passing traffic sends it off;
   `parking::Vehicle` is the one road user. */
class RoadUser : public platform::Component {
public:
    /* World units per second. */
    virtual float Speed() const = 0;
    /* How fast it turns towards its heading (its speed). */
    float rotationSpeed() const { return Speed(); }
    /* Turns the wheels towards `angle` degrees (clamped to the largest steering angle). */
    virtual void Steer(float angle) = 0;
    /* The applied driving state. */
    virtual CarState State() const = 0;
    /* The route being driven; nullptr before the first. */
    virtual traffic::Route* Route() const = 0;
    /* Drives to `end` over the roads of the `filter` kinds (empty: all); at the end it takes
       `completeState` and `onComplete` is called. `forceRotate` turns it at once along the
       route's first piece. */
    virtual void SetDestination(const glm::vec3& end, std::function<void()> onComplete,
                                CarState completeState, bool forceRotate,
                                const std::vector<RoadType>& filter) = 0;

    /* How far ahead the give-way check looks. */
    float visibilityDistance = 3.0f;
    /* Right of way in the give-way check. */
    int Priority = 0;
    /* Current wheel angle in degrees. */
    float SteeringAngle = 0.0f;
};

}  // namespace carlot::traffic
