/*
 * Tracks which parts of a vehicle model are shown, so that a repaint reaches those and no others.
 * Init fills the list from the model, EnablePart and DisablePart keep it in step with what they
 * show and hide, and SetColor walks it.
 */
#include "vehicle_looks/car_part_controller.h"

#include <algorithm>

#include "vehicle_looks/vehicle_part.h"
#include "vehicle_looks/vehicle_part_locator.h"

namespace carlot::vehicle_looks {

void CarPartController::Init(const VehicleConfig* config) {
    _vehicleConfig = config;
    for (VehiclePart* part : GetGameObject().GetComponentsInChildren<VehiclePart>(true)) {
        part->Init(config);
        // The search keeps a part from being listed twice when Init runs again.
        if (part->IsActiveAndEnabled() &&
            std::find(_enabledParts.begin(), _enabledParts.end(), part) == _enabledParts.end()) {
            _enabledParts.push_back(part);
        }
    }
}

void CarPartController::SetColor(VehicleColor color) {
    // The colour is stored even when no part is listed, because EnablePart paints later arrivals
    // with it.
    m_color = color;
    for (VehiclePart* part : _enabledParts) {
        part->SetColor(color);
    }
}

VehiclePart* CarPartController::EnablePart(CarPart part) {
    platform::GameObject* object =
        m_partLocator != nullptr ? m_partLocator->GetTransform(part) : nullptr;
    VehiclePart* vehiclePart = object != nullptr ? object->GetComponent<VehiclePart>() : nullptr;
    if (vehiclePart == nullptr) {
        return nullptr;
    }
    if (std::find(_enabledParts.begin(), _enabledParts.end(), vehiclePart) != _enabledParts.end()) {
        return vehiclePart;
    }
    // A hidden part missed the repaints made meanwhile, so it is painted before it is shown and
    // does not appear in an old colour.
    vehiclePart->SetColor(m_color);
    vehiclePart->Enable();
    _enabledParts.push_back(vehiclePart);
    return vehiclePart;
}

void CarPartController::DisablePart(CarPart part) {
    platform::GameObject* object =
        m_partLocator != nullptr ? m_partLocator->GetTransform(part) : nullptr;
    VehiclePart* vehiclePart = object != nullptr ? object->GetComponent<VehiclePart>() : nullptr;
    auto it = std::find(_enabledParts.begin(), _enabledParts.end(), vehiclePart);
    if (vehiclePart == nullptr || it == _enabledParts.end()) {
        return;
    }
    // Hiding the part and dropping it from the list go together; a part left in the list would be
    // taken for shown by EnablePart and never come back.
    vehiclePart->Disable();
    _enabledParts.erase(it);
}

}  // namespace carlot::vehicle_looks
