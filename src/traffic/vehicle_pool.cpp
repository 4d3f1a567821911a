/*
 * Recycles vehicles through a last-in, first-out list of handles. Get removes the vehicle from the
 * list before handing it out, so the pool tracks only those given back through Release.
 */
#include "traffic/vehicle_pool.h"

#include <algorithm>

#include "platform/log.h"
#include "traffic/road_user.h"

namespace carlot::traffic {

VehiclePool::VehiclePool(Create create, Action onRelease, Action onDiscard, size_t maxSize)
    : _create(std::move(create)),
      _onRelease(std::move(onRelease)),
      _onDiscard(std::move(onDiscard)),
      _maxSize(maxSize) {
    _kept.reserve(kDefaultCapacity);
}

RoadUser* VehiclePool::Get() {
    RoadUser* vehicle = nullptr;
    while (vehicle == nullptr && !_kept.empty()) {
        vehicle = _kept.back().Get();
        _kept.pop_back();
    }
    if (vehicle == nullptr) {
        // An empty create function counts as a failed creation, and failures do not raise the
        // created count.
        vehicle = _create ? _create() : nullptr;
        if (vehicle == nullptr) {
            return nullptr;
        }
        ++_created;
    }
    return vehicle;
}

void VehiclePool::Release(RoadUser& vehicle) {
    // Dead handles go first so that they take no room under the size limit checked below.
    std::erase_if(_kept, [](const auto& h) { return !h; });
    if (std::any_of(_kept.begin(), _kept.end(),
                    [&](const auto& h) { return h.Get() == &vehicle; })) {
        platform::Log::Error(
            "Trying to release a vehicle that has already been released to the pool.");
        return;
    }
    // Runs before the limit is checked, so a vehicle about to be discarded gets this action too.
    if (_onRelease) {
        _onRelease(vehicle);
    }
    if (_kept.size() < _maxSize) {
        _kept.emplace_back(&vehicle);
    } else if (_onDiscard) {
        _onDiscard(vehicle);
    }
}

size_t VehiclePool::CountInactive() const {
    return static_cast<size_t>(std::count_if(_kept.begin(), _kept.end(),
                                             [](const auto& h) { return static_cast<bool>(h); }));
}

}  // namespace carlot::traffic
