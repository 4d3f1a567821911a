#pragma once

#include <functional>
#include <string>

#include "parking/lot_layout.h"

namespace carlot::platform {
class GameObject;
class Resources;
class Scene;
}  // namespace carlot::platform

namespace carlot::clientsystem {
class IClientGenerator;
}

namespace carlot::game {

/* Names of the lot actors' templates in the scene's registry. */
inline constexpr const char* kClientTemplate = "lot_client";
inline constexpr const char* kReceiverTemplate = "lot_receiver";
inline constexpr const char* kManufacturerTemplate = "lot_manufacturer";
inline constexpr const char* kUnlockBoxTemplate = "lot_unlock_box";
inline constexpr const char* kUnitHeaderTemplate = "lot_unit_header";

/* How run templates are put together. */
struct LotTemplateOptions {
    /* Adds the client generator to a run's root object. Empty: the vehicle client generator
       (ClientWithCarGenerator) wired to the layout's spawn, queue and exit points. */
    std::function<clientsystem::IClientGenerator*(platform::GameObject& root,
                                                  const parking::LotLayout& layout)>
        addClientGenerator;
    /* Loads the run's road network ("runs/<runId>/roads.json" of the data folder) into the
       traffic manager on the run object. Off: the traffic manager starts without ways. */
    bool loadRoads = true;
};

/* "run_<runId>": the level template of a run. */
std::string RunTemplateName(const std::string& runId);

/* The templates of the client figure, the receiver, the station worker, the gift box and the
   unit header. */
void RegisterActorTemplates(platform::Scene& scene);
/* The resource name of a run's road network. */
std::string RoadsName(const std::string& runId);

/* The level template of one run (named `templateName`, else "run_<runId>"): a Run with its
   four generators and the run's traffic manager, the layout's points, one lot area per station with
   its slots (parking places for Park), and the walkable surface, which the template registers in
   the scene's services when it is built. */
void RegisterRunTemplate(platform::Scene& scene, const parking::LotLayout& layout,
                         const LotTemplateOptions& options = {},
                         const std::string& templateName = "");
/* The actor templates plus the level template of every run of the run asset table (under its
   `levelTemplate` name) whose layout `resources` holds. Layouts that are missing or malformed are
   logged and left out. Returns how many run templates were registered. */
int RegisterLotTemplates(platform::Scene& scene, const platform::Resources& resources,
                         const LotTemplateOptions& options = {});

}  // namespace carlot::game
