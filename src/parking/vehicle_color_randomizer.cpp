/*
 * Picks one of the colours offered by the vehicle's configuration and applies it through the part
 * controller. Awake finds both partners, and the subscription to the vehicle's init notification
 * lasts only while the component is enabled.
 */
#include "parking/vehicle_color_randomizer.h"

#include "parking/vehicle.h"
#include "vehicle_looks/car_part_controller.h"
#include "vehicle_looks/vehicle_config.h"

namespace carlot::parking {

void VehicleColorRandomizer::Awake() {
    _vehicle = GetGameObject().GetComponentInParent<Vehicle>();
    _carPartController = GetComponent<vehicle_looks::CarPartController>();
}

void VehicleColorRandomizer::OnEnable() {
    if (Vehicle* vehicle = _vehicle.Get()) {
        // Removing first keeps a single subscription under this key, so one init paints once.
        vehicle->OnVehicleInit.Remove(this);
        vehicle->OnVehicleInit.Add(this, [this]() { OnVehicleInit(); });
    }
}

void VehicleColorRandomizer::OnDisable() {
    if (Vehicle* vehicle = _vehicle.Get()) {
        vehicle->OnVehicleInit.Remove(this);
    }
}

void VehicleColorRandomizer::OnVehicleInit() {
    Vehicle* vehicle = _vehicle.Get();
    vehicle_looks::CarPartController* parts = _carPartController.Get();
    const vehicle_looks::VehicleConfig* config =
        vehicle != nullptr ? vehicle->VehicleConfig() : nullptr;
    // The empty list is ruled out before the draw, since there would be no valid index. The part
    // controller is then left uninitialised as well.
    if (parts == nullptr || config == nullptr || config->GetAvailableColors().empty()) {
        return;
    }
    const auto& colors = config->GetAvailableColors();
    // Looks only: the cosmetic stream, so the game's own random numbers are not disturbed.
    vehicle_looks::VehicleColor color = colors[static_cast<size_t>(
        GetScene().CosmeticRandom().Range(0, static_cast<int>(colors.size())))];
    // The parts receive their configuration before the colour is set on them.
    parts->Init(config);
    parts->SetColor(color);
}

}  // namespace carlot::parking
