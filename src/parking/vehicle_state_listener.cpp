/*
 * Ties a subscription to the vehicle's state changes to the enabled time of the component and
 * forwards each change to the derived class. Without a vehicle among the ancestors, enabling and
 * disabling do nothing.
 */
#include "parking/vehicle_state_listener.h"

#include "parking/vehicle.h"

namespace carlot::parking {

void VehicleStateListener::Awake() {
    _vehicle = GetGameObject().GetComponentInParent<Vehicle>();
}

void VehicleStateListener::OnEnable() {
    if (Vehicle* vehicle = _vehicle.Get()) {
        vehicle->OnStateChanged.Remove(this);
        vehicle->OnStateChanged.Add(this, [this](CarState previous, CarState next) {
            OnVehicleStateChanged(previous, next);
        });
    }
}

void VehicleStateListener::OnDisable() {
    if (Vehicle* vehicle = _vehicle.Get()) {
        vehicle->OnStateChanged.Remove(this);
    }
}

}  // namespace carlot::parking
