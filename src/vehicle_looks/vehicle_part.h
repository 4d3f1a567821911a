#pragma once

#include <vector>

#include "platform/render/render_components.h"
#include "platform/scene.h"
#include "vehicle_looks/car_part.h"
#include "vehicle_looks/vehicle_config.h"

namespace carlot::vehicle_looks {

/* One named part of a vehicle model; its mesh slots show the meshes of the current paint (the
   part's mesh renderer draws them). */
class VehiclePart : public platform::Component, public platform::IMeshSource {
public:
    VehiclePart() = default;
    VehiclePart(CarPart part, size_t meshSlots) : m_carPart(part), m_meshFilterList(meshSlots) {}

    void Init(const VehicleConfig* config) { _config = config; }
    /* Shows the part's meshes for `color` in its mesh slots. */
    void SetColor(VehicleColor color);
    void Enable() { GetGameObject().SetActive(true); }
    void Disable() { GetGameObject().SetActive(false); }
    const std::vector<std::string>& MeshNames() const override { return m_meshFilterList; }

    CarPart m_carPart = CarPart::Car;
    /* The part's mesh slots: the mesh each one shows (the renderer draws these). */
    std::vector<Mesh> m_meshFilterList;

private:
    const VehicleConfig* _config = nullptr;
};

}  // namespace carlot::vehicle_looks
