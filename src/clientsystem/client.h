#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "clientsystem/world_object.h"
#include "foundation/game_types.h"

namespace carlot::clientsystem {

class IRequest;

/* A client of the lot as the request service manager drives it. */
class IClient : public IWorldObject {
public:
    /* Drives to the lot's queue place; on arrival creates the request and passes it on. */
    virtual void GetInLine(std::function<void(std::shared_ptr<IRequest>)> onReady) = 0;
    /* Drives to `target.pos` over roads of the `filter` kinds; on arrival calls `onComplete`,
       then turns to face `target.lookPoint`; the vehicle ends in `completeState`.
       `rotateForce` turns the vehicle onto the route's first direction at once. */
    virtual void HandleMovement(const WorldObjectData& target, std::function<void()> onComplete,
                                CarState completeState, bool rotateForce,
                                std::vector<RoadType> filter) = 0;
    /* Drives to the lot's exit and disappears. */
    virtual void LeaveArea() = 0;
};

}  // namespace carlot::clientsystem
