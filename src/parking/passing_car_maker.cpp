/*
 * Supplies passing traffic with vehicles: MakeCar creates an inactive one, LookKinds lists the
 * kinds of the available looks, and Dress applies the look at an index of that list. Without
 * templates they return a null pointer or false.
 */
#include "parking/passing_car_maker.h"

#include "parking/template_base_so.h"
#include "parking/vehicle.h"
#include "platform/log.h"
#include "vehicle_looks/vehicle_config.h"

namespace carlot::parking {

traffic::RoadUser* PassingCarMaker::MakeCar(platform::GameObject& parent) {
    const TemplateBaseSo* templates = TemplateBaseSo::Of(*_scene);
    if (templates == nullptr) {
        return nullptr;
    }
    platform::GameObject* object = _scene->Instantiate(templates->VehicleTemplate, &parent);
    Vehicle* vehicle = object != nullptr ? object->GetComponent<Vehicle>() : nullptr;
    if (vehicle == nullptr) {
        platform::Log::Error("The vehicle template '" + templates->VehicleTemplate +
                             "' makes no Vehicle; no passing car is made.");
        if (object != nullptr) {
            _scene->Destroy(object);
        }
        return nullptr;
    }
    object->SetActive(false);
    return vehicle;
}

const std::vector<ClientType>* PassingCarMaker::LookKinds() {
    const TemplateBaseSo* templates = TemplateBaseSo::Of(*_scene);
    if (templates == nullptr) {
        return nullptr;
    }
    // The returned pointer refers to this member, so the next call rewrites the list a caller
    // still holds.
    _kinds.clear();
    // Empty entries are kept so that positions match the index of Dress: with three entries and
    // the second empty, the list has three kinds and Dress(car, 1) returns false.
    for (const auto& config : templates->VehicleConfigs) {
        // An empty entry has no kind a weight can name.
        _kinds.push_back(config ? config->ClientType() : static_cast<ClientType>(0));
    }
    return &_kinds;
}

bool PassingCarMaker::Dress(traffic::RoadUser& car, size_t index) {
    const TemplateBaseSo* templates = TemplateBaseSo::Of(*_scene);
    auto* vehicle = dynamic_cast<Vehicle*>(&car);
    if (templates == nullptr || vehicle == nullptr || index >= templates->VehicleConfigs.size() ||
        !templates->VehicleConfigs[index]) {
        return false;
    }
    vehicle->Init(templates->VehicleConfigs[index]);
    return true;
}

}  // namespace carlot::parking
