#pragma once

#include <memory>
#include <string>

#include "platform/json.h"

namespace carlot::platform {
class GameObject;
class Scene;
class Resources;
}  // namespace carlot::platform

namespace carlot::vehicle_looks {
struct ServiceEffectData;
}

namespace carlot::game {

/* The template every vehicle is an instance of (TemplateBaseSo's VehicleTemplate). */
inline constexpr const char* kVehicleTemplate = "vehicle";
/* The vehicle look file: the vehicle template's values, the model templates and the
   configurations of every vehicle kind. */
inline constexpr const char* kVehicleLookFile = "vehicles/vehicle_looks.json";

/* Fills a vehicle object: the Vehicle with its template values, its effect controller, the
   model holder, the bubble anchor and the sleep particle. `data` (every key optional):
     {"carLength": 3.4, "visibilityDistance": 3, "maxSteeringAngle": 45, "steeringSpeed": 25,
      "footprintHalfExtents": [0.9, 0.75, 1.7], "bubbleOffset": [0, 2.4, 0],
      "sleepOffset": [0, 1.8, 0]} */
void BuildVehicle(platform::GameObject& root, const platform::Json& data);

/* Fills a vehicle model: one child per part with its mesh slots (hidden parts start switched
   off), the part locator, the part controller, the colour randomizer, the wheel spin, the
   animator with the animation and body-sway controllers, and the exhaust particles with their
   rates per state. `data`:
     {"name": "model_car",
      "parts": [{"part": "Car", "meshSlots": 2, "position": [0, 0, 0], "active": true}, ...],
      "wheels": [{"part": "WheelFL", "steering": true}, ...], "wheelRotateSpeed": 110,
      "exhaust": {"position": [x, y, z], "rates": [{"state": "Idle", "rate": 4}, ...]},
      "accelerateTrigger": "Accelerate", "decelerateTrigger": "Decelerate"} */
void BuildVehicleModel(platform::GameObject& root, const platform::Json& data);

/* Checks a look file's "vehicle" and "models" entries; "" when they can be built, else
   "<source>: <element>: <problem>". */
std::string ValidateVehicleLooks(const platform::Json& looks, const std::string& source);

/* Registers the vehicle template (kVehicleTemplate) and every model template of a look file,
   and the passing traffic's car maker unless the scene has one; on a bad file logs the
   problem, registers nothing and returns false. Models built in a scene that is drawn also get
   the service `effects` (none: no effects). */
bool RegisterVehicleTemplates(platform::Scene& scene, const platform::Json& looks,
                              const std::string& source,
                              std::shared_ptr<const vehicle_looks::ServiceEffectData> effects = {});
/* The same for the look file shipped in the data folder, with its service effects. */
bool RegisterVehicleTemplates(platform::Scene& scene, const platform::Resources& resources,
                              const std::string& name = kVehicleLookFile);

}  // namespace carlot::game
