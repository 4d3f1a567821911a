#pragma once

#include "foundation/game_types.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace carlot::vehicle_looks {
class VfxBase;
}

namespace carlot::parking {

/* Chooses the service effect of the vehicle's request and plays it when the service runs. */
class VehicleVfxController : public platform::Component {
public:
    /* The first active effect on the vehicle or below it serving `requestType` becomes the
       active one and shows the vehicle's fault. */
    void InitVfx(RequestType requestType);
    /* Plays the active effect for a service of `duration` seconds; nothing without one. */
    void FixVfx(float duration);
    vehicle_looks::VfxBase* ActiveVfx() const { return _activeVfx.Get(); }

private:
    platform::Handle<vehicle_looks::VfxBase> _activeVfx;
};

}  // namespace carlot::parking
