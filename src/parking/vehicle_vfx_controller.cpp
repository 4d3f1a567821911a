/*
 * Selects one effect by request type and keeps a handle to it, so that a later FixVfx plays the
 * same effect that InitVfx prepared.
 */
#include "parking/vehicle_vfx_controller.h"

#include "vehicle_looks/vfx_base.h"

namespace carlot::parking {

void VehicleVfxController::InitVfx(RequestType requestType) {
    // Cleared first, so a type without a matching effect does not leave the previous one active.
    _activeVfx.Reset();
    for (vehicle_looks::VfxBase* effect :
         GetGameObject().GetComponentsInChildren<vehicle_looks::VfxBase>()) {
        if (effect->GetRequestType() == requestType) {
            _activeVfx = effect;
            break;
        }
    }
    if (vehicle_looks::VfxBase* effect = _activeVfx.Get()) {
        effect->InitVfx();
    }
}

void VehicleVfxController::FixVfx(float duration) {
    if (vehicle_looks::VfxBase* effect = _activeVfx.Get()) {
        effect->PlayVfx(duration);
    }
}

}  // namespace carlot::parking
