#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/scene.h"
#include "vehicle_looks/car_part.h"

namespace carlot::vehicle_looks {

/* Finds the objects of a model's named parts. */
class VehiclePartLocator : public platform::Component {
public:
    struct PartTransform {
        CarPart m_part = CarPart::Car;
        platform::Handle<platform::GameObject> transform;
    };

    /* The object of the first entry for `part`; nullptr when there is none. */
    platform::GameObject* GetTransform(CarPart part) const;
    void Add(CarPart part, platform::GameObject* object) {
        m_parts.push_back(PartTransform{part, object});
    }

    std::vector<PartTransform> m_parts;
};

}  // namespace carlot::vehicle_looks
