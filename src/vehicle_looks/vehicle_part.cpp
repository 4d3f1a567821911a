/*
 * Repaints a part by copying mesh names from its configuration into its slots; until Init has
 * supplied a configuration, SetColor does nothing.
 */
#include "vehicle_looks/vehicle_part.h"

#include "platform/log.h"

namespace carlot::vehicle_looks {

void VehiclePart::SetColor(VehicleColor color) {
    if (_config == nullptr) {
        return;
    }
    const std::vector<Mesh>* meshes = _config->GetPartColorMesh(m_carPart, color);
    if (meshes == nullptr) {
        platform::Log::Warning(
            platform::FormatText("Vehicle part {0} has no meshes for the colour {1}",
                                 {EnumName(m_carPart), EnumName(color)}));
        return;
    }
    if (meshes->size() > m_meshFilterList.size()) {
        platform::Log::Warning(platform::FormatText(
            "Vehicle part {0} has fewer mesh slots than meshes for the colour {1}",
            {EnumName(m_carPart), EnumName(color)}));
    }
    // Two meshes for three slots leave the third slot with its old mesh; three for two drop the
    // last.
    for (size_t i = 0; i < meshes->size() && i < m_meshFilterList.size(); ++i) {
        m_meshFilterList[i] = (*meshes)[i];
    }
}

}  // namespace carlot::vehicle_looks
