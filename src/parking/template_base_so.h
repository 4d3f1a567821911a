#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/game_types.h"
#include "foundation/pair.h"
#include "platform/json.h"

namespace carlot::platform {
class Scene;
}
namespace carlot::vehicle_looks {
class VehicleConfig;
}

namespace carlot::parking {

/* The templates of every lot actor, by template name in the scene's template registry. One
   instance per game, loaded from "templates.json" and kept in the scene's services. */
struct TemplateBaseSo {
    static constexpr const char* kAssetName = "templates.json";

    /* Client figures; the client generator uses the first. */
    std::vector<std::string> clientTemplates;
    /* Receivers; one is picked at random per new receiver. */
    std::vector<std::string> middlemanTemplates;
    /* Station workers; one is picked at random per new worker. */
    std::vector<std::string> manufacturerTemplates;
    /* Service icons of the request bubbles. */
    std::vector<foundation::Pair<RequestType, std::string>> handlerSprites;
    /* Vehicle models by client type. Stored as a list in the vehicle configuration form, or
       as the name of a vehicle look file ("VehicleConfigFile") whose "configs" are read. */
    std::vector<std::shared_ptr<const vehicle_looks::VehicleConfig>> VehicleConfigs;
    std::string VehicleConfigFile;
    /* Every vehicle is an instance of it. */
    std::string VehicleTemplate;
    /* The gift box of a new slot. */
    std::string unlockBox;
    /* Body and hat of the first receiver of a run. */
    std::string managerMesh;
    std::string managerMeshHat;

    /* The first vehicle configuration whose kind is contained in `clientType`; nullptr (with
       an error logged) when there is none. */
    std::shared_ptr<const vehicle_looks::VehicleConfig> FindVehicleConfig(
        ClientType clientType) const;
    /* The sprite paired with that service, or "" when there is none. */
    std::string GetHandlerSprite(RequestType type) const;

    /* The scene's instance (its services), else the data asset "templates.json"; nullptr, with
       an error logged, when there is neither. */
    static const TemplateBaseSo* Of(const platform::Scene& scene);
};

void to_json(platform::Json& json, const TemplateBaseSo& data);
void from_json(const platform::Json& json, TemplateBaseSo& data);

}  // namespace carlot::parking
