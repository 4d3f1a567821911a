/*
 * Gives ways their ids, matches them against road type filters and keeps the list of vehicles on
 * each. AddVehicle and RemoveVehicle pass on real changes of that list to the scene's
 * WayOccupancy, which keeps the two in step.
 */
#include "traffic/way.h"

#include <algorithm>
#include <cstdio>

#include "platform/random.h"
#include "traffic/road_user.h"
#include "traffic/way_occupancy.h"

namespace carlot::traffic {

std::string NewWayId() {
    static platform::Random ids(0x7a11c0de5eedULL);
    uint64_t hi = ids.Next();
    uint64_t lo = ids.Next();
    // Version 4 layout: the version nibble is 4 and the variant bits are 10.
    hi = (hi & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;
    lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
    // 32 hex digits, 4 hyphens and the closing zero.
    char text[37];
    std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%04x-%012llx",
                  static_cast<unsigned>(hi >> 32), static_cast<unsigned>((hi >> 16) & 0xFFFF),
                  static_cast<unsigned>(hi & 0xFFFF), static_cast<unsigned>(lo >> 48),
                  static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
    return text;
}

Way::Way() : Id(NewWayId()) {}

Way::Way(const glm::vec3& start, const glm::vec3& end, float w, RoadType type, ClientType client)
    : Id(NewWayId()),
      startPoint(start),
      endPoint(end),
      width(w),
      roadType(type),
      clientType(client) {}

bool Way::MatchesFilter(const std::vector<RoadType>& filter) const {
    if (filter.empty()) {
        return true;
    }
    for (RoadType f : filter) {
        // All bits of the filter value must be present: a way with bits 2 does not match the value
        // 6, while a way with bits 7 does.
        if ((roadType & f) == f) {
            return true;
        }
    }
    return false;
}

void Way::AddVehicle(RoadUser* vehicle) {
    if (!Vehicles) {
        Vehicles.emplace();
    }
    if (vehicle != nullptr && HasVehicle(vehicle)) {
        // Listed already, as a vehicle standing on its way is at every step: nothing changes.
        return;
    }
    std::erase_if(*Vehicles, [](const auto& h) { return !h; });
    if (!HasVehicle(vehicle)) {
        Vehicles->emplace_back(vehicle);
        // A null vehicle has no scene to report to; its empty handle stays listed until the next
        // cleanup.
        if (vehicle != nullptr) {
            WayOccupancy::Of(vehicle->GetScene()).Listed(*this, *vehicle);
        }
    }
}

void Way::RemoveVehicle(const RoadUser* vehicle) {
    if (!Vehicles) {
        return;
    }
    // Must be read before the erase, which removes the evidence. Unlisted is then called only for
    // a vehicle that was on the list.
    const bool listed = vehicle != nullptr && HasVehicle(vehicle);
    std::erase_if(*Vehicles, [vehicle](const auto& h) { return !h || h.Get() == vehicle; });
    if (listed) {
        WayOccupancy::Of(vehicle->GetScene()).Unlisted(*this, *vehicle);
    }
}

// Asking for null finds any empty handle, including that of a destroyed vehicle, which is why the
// callers test for null themselves.
bool Way::HasVehicle(const RoadUser* vehicle) const {
    if (!Vehicles) {
        return false;
    }
    return std::any_of(Vehicles->begin(), Vehicles->end(),
                       [vehicle](const auto& h) { return h.Get() == vehicle; });
}

}  // namespace carlot::traffic
