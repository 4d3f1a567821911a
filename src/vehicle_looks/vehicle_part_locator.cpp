/*
 * Searches front to back; a matching entry ends the search even if its handle yields no object.
 */
#include "vehicle_looks/vehicle_part_locator.h"

namespace carlot::vehicle_looks {

platform::GameObject* VehiclePartLocator::GetTransform(CarPart part) const {
    for (const PartTransform& entry : m_parts) {
        if (entry.m_part == part) {
            return entry.transform.Get();
        }
    }
    return nullptr;
}

}  // namespace carlot::vehicle_looks
