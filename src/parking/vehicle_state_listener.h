#pragma once

#include "foundation/game_types.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace carlot::parking {

class Vehicle;

/* Base of the presentation components that follow a vehicle's state: finds the vehicle among
   its ancestors at creation and hears its state changes while enabled. */
class VehicleStateListener : public platform::Component {
public:
    Vehicle* GetVehicle() const { return _vehicle.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /* A state change of the vehicle: (previous, new). */
    virtual void OnVehicleStateChanged(CarState previous, CarState next) = 0;

private:
    platform::Handle<Vehicle> _vehicle;
};

}  // namespace carlot::parking
