#include "parking/template_base_so.h"

#include "platform/log.h"
#include "platform/scene.h"

namespace carlot::parking {

std::string TemplateBaseSo::GetHandlerSprite(RequestType type) const {
    for (const auto& pair : handlerSprites) {
        if (pair.Key == type) {
            return pair.Value;
        }
    }
    return "";
}

const TemplateBaseSo* TemplateBaseSo::Of(const platform::Scene& scene) {
    const TemplateBaseSo* data = scene.GetService<TemplateBaseSo>();
    if (data == nullptr) {
        platform::Log::Error("The lot's template list (TemplateBaseSo) is not loaded.");
    }
    return data;
}

void to_json(platform::Json& json, const TemplateBaseSo& data) {
    json = platform::Json::object();
    json["clientTemplates"] = data.clientTemplates;
    json["middlemanTemplates"] = data.middlemanTemplates;
    json["manufacturerTemplates"] = data.manufacturerTemplates;
    json["handlerSprites"] = data.handlerSprites;
    json["VehicleConfigs"] = data.VehicleConfigs;
    json["VehicleTemplate"] = data.VehicleTemplate;
    json["unlockBox"] = data.unlockBox;
    json["managerMesh"] = data.managerMesh;
    json["managerMeshHat"] = data.managerMeshHat;
}

void from_json(const platform::Json& json, TemplateBaseSo& data) {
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
                    continue;
                }
            } else {
                type = static_cast<RequestType>(key.get<int>());
            }
            data.handlerSprites.emplace_back(type, entry.value("Value", std::string()));
        }
    }
    data.VehicleConfigs.clear();
    if (auto it = json.find("VehicleConfigs"); it != json.end() && it->is_array()) {
        for (const auto& entry : *it) {
            data.VehicleConfigs.push_back(entry);
        }
    }
    data.VehicleTemplate = json.value("VehicleTemplate", defaults.VehicleTemplate);
    data.unlockBox = json.value("unlockBox", defaults.unlockBox);
    data.managerMesh = json.value("managerMesh", defaults.managerMesh);
    data.managerMeshHat = json.value("managerMeshHat", defaults.managerMeshHat);
}

}  // namespace carlot::parking
