#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/scene.h"
#include "vehicle_looks/car_part.h"
#include "vehicle_looks/vehicle_config.h"

namespace carlot::vehicle_looks {

class VehiclePart;
class VehiclePartLocator;

/* Keeps the visible parts of a model, shows and hides parts (spoiler and body kit come with
   services) and repaints every visible part. */
class CarPartController : public platform::Component {
public:
    /* Gives every part below the model the config (hidden ones too) and lists the visible
       ones. */
    void Init(const VehicleConfig* config);
    /* Repaints every visible part; hidden parts take the colour when they are next shown. */
    void SetColor(VehicleColor color);
    /* Shows a part in the current colour; an already shown part is returned as it is.
       nullptr when the model has no such part. */
    VehiclePart* EnablePart(CarPart part);
    /* Hides a shown part; nothing for a hidden one. */
    void DisablePart(CarPart part);
    VehicleColor Color() const { return m_color; }
    const std::vector<VehiclePart*>& EnabledParts() const { return _enabledParts; }

    VehiclePartLocator* m_partLocator = nullptr;
    VehicleColor m_color = VehicleColor::White;

private:
    std::vector<VehiclePart*> _enabledParts;
    const VehicleConfig* _vehicleConfig = nullptr;
};

}  // namespace carlot::vehicle_looks
