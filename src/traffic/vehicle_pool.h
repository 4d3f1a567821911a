#pragma once

#include <functional>
#include <vector>

#include "platform/object.h"

namespace carlot::traffic {

class RoadUser;

/* Reusable vehicle objects of a traffic controller. Taking out reuses a kept vehicle or makes
   a new one; giving back runs the give-back action and keeps the vehicle for reuse, up to a
   limit beyond which the discard action gets it. Kept vehicles that were destroyed meanwhile
   (with their run) are skipped. */
class VehiclePool {
public:
    static constexpr size_t kDefaultCapacity = 10;
    static constexpr size_t kMaxSize = 10000;

    using Create = std::function<RoadUser*()>;
    using Action = std::function<void(RoadUser&)>;

    VehiclePool(Create create, Action onRelease, Action onDiscard, size_t maxSize = kMaxSize);

    /* A vehicle to use; nullptr only when a new one cannot be made. */
    RoadUser* Get();
    /* Gives a vehicle back; giving back one that is already kept is reported and ignored. */
    void Release(RoadUser& vehicle);

    /* Vehicles kept for reuse (live ones). */
    size_t CountInactive() const;
    /* Vehicles made so far. */
    size_t CountAll() const { return _created; }

private:
    Create _create;
    Action _onRelease;
    Action _onDiscard;
    size_t _maxSize;
    size_t _created = 0;
    std::vector<platform::Handle<RoadUser>> _kept;
};

}  // namespace carlot::traffic
