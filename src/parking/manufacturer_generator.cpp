/*
 * Makes a worker by instantiating a randomly picked template as a child of this object, giving it
 * its service kind and announcing it through InvokeOnGenerated; when a step fails it logs an error
 * and announces nothing.
 */
#include "parking/manufacturer_generator.h"

#include "parking/manufacturer.h"
#include "parking/template_base_so.h"
#include "platform/log.h"

namespace carlot::parking {

void ManufacturerGenerator::Generate(RequestType requestType) {
    Generate(requestType, glm::vec3(0.0f));
}

void ManufacturerGenerator::Generate(RequestType requestType, const glm::vec3& pos) {
    platform::Scene& scene = GetScene();
    const TemplateBaseSo* templates = TemplateBaseSo::Of(scene);
    if (templates == nullptr || templates->manufacturerTemplates.empty()) {
        platform::Log::Error("The template list has no manufacturer template; no worker is made.");
        return;
    }
    const auto& list = templates->manufacturerTemplates;
    const std::string& name =
        list[static_cast<size_t>(scene.GetRandom().Range(0, static_cast<int>(list.size())))];
    platform::GameObject* object = scene.Instantiate(name, &GetGameObject(), pos);
    Manufacturer* manufacturer = object != nullptr ? object->GetComponent<Manufacturer>() : nullptr;
    if (manufacturer == nullptr) {
        platform::Log::Error("The manufacturer template '" + name +
                             "' makes no Manufacturer; no worker is made.");
        // An instance without a Manufacturer is removed again, so a failed call leaves no stray
        // object behind.
        if (object != nullptr) {
            scene.Destroy(object);
        }
        return;
    }
    // The kind is set before the announcement, so listeners can already read it from
    // GetRequestType().
    manufacturer->SetRequestType(requestType);
    InvokeOnGenerated(manufacturer);
}

}  // namespace carlot::parking
