#pragma once

#include "parking/vehicle_state_listener.h"
#include "platform/object.h"

namespace carlot::platform {
class Animator;
}

namespace carlot::parking {

/* Drives the vehicle's animation flags: running and driving with its state, and the broken
   engine and tyre looks of the repair effects. */
class VehicleAnimationController : public VehicleStateListener {
public:
    static constexpr const char* kIsDriving = "IsDriving";
    static constexpr const char* kIsRunning = "IsRunning";
    static constexpr const char* kTireBroken = "TireBroken";
    static constexpr const char* kEngineBroken = "EngineBroken";

    void SetEngineBroken(bool broken);
    void SetTireBroken(bool broken);

    platform::Handle<platform::Animator> m_animator;

protected:
    void OnVehicleStateChanged(CarState previous, CarState next) override;
};

}  // namespace carlot::parking
