/*
 * Loads and saves the table of lot templates and answers lookups by request type and client type.
 * Reading replaces the whole table, taking vehicle configurations either from a separate look file
 * or from the inline list. Both lookups scan linearly and return the first match, so the order in
 * the data decides between several that fit.
 */
#include "parking/template_base_so.h"

#include "foundation/singletons.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "vehicle_looks/vehicle_config.h"

namespace carlot::parking {

std::string TemplateBaseSo::GetHandlerSprite(RequestType type) const {
    for (const auto& pair : handlerSprites) {
        if (pair.Key == type) {
            return pair.Value;
        }
    }
    return "";
}

std::shared_ptr<const vehicle_looks::VehicleConfig> TemplateBaseSo::FindVehicleConfig(
    ClientType clientType) const {
    for (const auto& config : VehicleConfigs) {
        const ClientType kind = config->ClientType();
        // Fits when every bit of the configuration's kind is also set in the request. For a
        // request of 6, kind 2 fits (2 & 6 = 2), but kind 3 does not (3 & 6 = 2). A kind of 0
        // would fit any request.
        if ((kind & clientType) == kind) {
            return config;
        }
    }
    platform::Log::Error("No vehicle configuration fits the vehicle kind " +
                         std::to_string(static_cast<int>(clientType)) + ".");
    return nullptr;
}

const TemplateBaseSo* TemplateBaseSo::Of(const platform::Scene& scene) {
    // An instance registered with the scene takes precedence; the shared asset is consulted only
    // without one.
    if (const TemplateBaseSo* data = scene.GetService<TemplateBaseSo>()) {
        return data;
    }
    return foundation::AssetSingleton<TemplateBaseSo>::Instance();
}

void to_json(platform::Json& json, const TemplateBaseSo& data) {
    json = platform::Json::object();
    json["clientTemplates"] = data.clientTemplates;
    json["middlemanTemplates"] = data.middlemanTemplates;
    json["manufacturerTemplates"] = data.manufacturerTemplates;
    json["handlerSprites"] = data.handlerSprites;
    // Only one source is written. With a file name set, the configurations loaded from that file
    // are not copied into this asset, and the reader likewise prefers the name over an inline
    // list.
    if (!data.VehicleConfigFile.empty()) {
        json["VehicleConfigFile"] = data.VehicleConfigFile;
    } else {
        json["VehicleConfigs"] = platform::Json::array();
        for (const auto& config : data.VehicleConfigs) {
            json["VehicleConfigs"].push_back(vehicle_looks::WriteVehicleConfig(*config));
        }
    }
    json["VehicleTemplate"] = data.VehicleTemplate;
    json["unlockBox"] = data.unlockBox;
    json["managerMesh"] = data.managerMesh;
    json["managerMeshHat"] = data.managerMeshHat;
}

void from_json(const platform::Json& json, TemplateBaseSo& data) {
    // Keys that are absent fall back to these defaults, so no value from an earlier read survives.
    const TemplateBaseSo defaults;
    data.clientTemplates = json.value("clientTemplates", defaults.clientTemplates);
    data.middlemanTemplates = json.value("middlemanTemplates", defaults.middlemanTemplates);
    data.manufacturerTemplates =
        json.value("manufacturerTemplates", defaults.manufacturerTemplates);
    data.handlerSprites.clear();
    if (auto it = json.find("handlerSprites"); it != json.end() && it->is_array()) {
        for (const auto& entry : *it) {
            RequestType type = RequestType::None;
            const auto& key = entry.at("Key");
            if (key.is_string()) {
                if (!ParseEnum(key.get<std::string>(), type)) {
                    platform::Log::Error("templates: unknown request type '" +
                                         key.get<std::string>() + "' in handlerSprites");
                    // An entry with an unknown name is dropped, so its sprite cannot be filed
                    // under a wrong type.
                    continue;
                }
            } else {
                key.get_to(type);
            }
            data.handlerSprites.emplace_back(type, entry.value("Value", std::string()));
        }
    }
    data.VehicleConfigs.clear();
    data.VehicleConfigFile = json.value("VehicleConfigFile", std::string());
    std::string error;
    std::optional<std::vector<vehicle_looks::VehicleConfig>> configs;
    if (!data.VehicleConfigFile.empty()) {
        configs = vehicle_looks::LoadVehicleConfigs(foundation::DataAssetResources(),
                                                    data.VehicleConfigFile, error);
    } else if (auto it = json.find("VehicleConfigs"); it != json.end() && it->is_array()) {
        configs = vehicle_looks::ReadVehicleConfigs(*it, TemplateBaseSo::kAssetName, error);
    } else {
        // An empty optional means failure below, so having neither source must yield an engaged,
        // empty list, or it would be logged as an error.
        configs.emplace();
    }
    if (!configs) {
        // A failed load leaves the vehicle list empty, and the remaining fields are still read.
        platform::Log::Error("templates: " + error);
    } else {
        for (auto& config : *configs) {
            // Shared ownership lets a vehicle keep its configuration even after this list is
            // cleared.
            data.VehicleConfigs.push_back(
                std::make_shared<const vehicle_looks::VehicleConfig>(std::move(config)));
        }
    }
    data.VehicleTemplate = json.value("VehicleTemplate", defaults.VehicleTemplate);
    data.unlockBox = json.value("unlockBox", defaults.unlockBox);
    data.managerMesh = json.value("managerMesh", defaults.managerMesh);
    data.managerMeshHat = json.value("managerMeshHat", defaults.managerMeshHat);
}

}  // namespace carlot::parking
