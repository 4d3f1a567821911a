#pragma once

#include <memory>
#include <string>

#include "platform/json.h"

namespace carlot::platform {
class GameObject;
class Resources;
}  // namespace carlot::platform

namespace carlot::vehicle_looks {

class PaintColorPair;

inline constexpr const char* kServiceEffectsFile = "vehicles/service_effects.json";
inline constexpr const char* kPaintColorsFile = "vehicles/paint_colors.json";

/* The looks of the service effects every vehicle carries (data "vehicles/service_effects.json":
   which parts get dirty or painted, the before-service colours, the particle looks, the pump
   curves) and the paint colour ranges of the spray and the neon glow. */
struct ServiceEffectData {
    platform::Json effects = platform::Json::object();
    std::shared_ptr<const PaintColorPair> paintColors;
};

/* Reads both files; false with `error` naming file and element. */
bool LoadServiceEffectData(const platform::Resources& resources, ServiceEffectData& out,
                           std::string& error);
/* "" when the effect file can be used, else "<source>: <element>: <problem>". */
std::string ValidateServiceEffects(const platform::Json& json, const std::string& source);

/* Gives a vehicle model its effects: one per service kind (the fuel bounce for gas and
   charging), the shine, the body sway on a drawn pose of the model's "body" object, the glow
   under the car, and the assemble animation on the parts services add. The model's parts get
   mesh renderers so effects can change their materials. */
void AddServiceEffects(platform::GameObject& model, const ServiceEffectData& data);

}  // namespace carlot::vehicle_looks
