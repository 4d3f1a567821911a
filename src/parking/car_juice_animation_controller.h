#pragma once

#include <string>

#include "parking/vehicle_state_listener.h"
#include "platform/object.h"

namespace carlot::platform {
class Animator;
}

namespace carlot::parking {

/* Fires the body's accelerate animation when the vehicle sets off and the decelerate one when
   it stops driving forward. */
class CarJuiceAnimationController : public VehicleStateListener {
public:
    platform::Handle<platform::Animator> m_animator;
    /* Trigger names, set per template. */
    std::string m_accelerateParameter;
    std::string m_decelerateParameter;

protected:
    void OnVehicleStateChanged(CarState previous, CarState next) override;
};

}  // namespace carlot::parking
