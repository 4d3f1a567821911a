#pragma once

#include "platform/object.h"
#include "platform/scene.h"

namespace carlot::vehicle_looks {
class CarPartController;
}

namespace carlot::parking {

class Vehicle;

/* Paints a new vehicle in a random colour of its kind when the vehicle is initialised. */
class VehicleColorRandomizer : public platform::Component {
protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnVehicleInit();

    platform::Handle<Vehicle> _vehicle;
    platform::Handle<vehicle_looks::CarPartController> _carPartController;
};

}  // namespace carlot::parking
