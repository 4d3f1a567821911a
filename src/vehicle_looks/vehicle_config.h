#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/game_types.h"
#include "platform/json.h"
#include "vehicle_looks/car_part.h"
#include "vehicle_looks/placement_record.h"

namespace carlot::platform {
class Resources;
}

namespace carlot::vehicle_looks {

/* A mesh as the renderer knows it: the name of a look entry. */
using Mesh = std::string;

/* The model and paint data of one vehicle kind: for every part, one mesh set per colour, so
   repainting swaps meshes. */
class VehicleConfig {
public:
    /* The meshes of one part in one colour, one per mesh slot of the part. */
    struct ColorMeshConfig {
        ColorMeshConfig() = default;
        ColorMeshConfig(VehicleColor color, std::vector<Mesh> meshes)
            : m_color(color), m_meshList(std::move(meshes)) {}
        VehicleColor m_color = VehicleColor::White;
        std::vector<Mesh> m_meshList;
    };
    /* Every colour's mesh set of one part. */
    struct PartColorConfig {
        PartColorConfig() = default;
        explicit PartColorConfig(CarPart part) : m_part(part) {}
        void AddPartConfig(ColorMeshConfig config) {
            m_colorMeshConfigList.push_back(std::move(config));
        }
        bool ColorExists(VehicleColor color) const;
        CarPart m_part = CarPart::Car;
        std::vector<ColorMeshConfig> m_colorMeshConfigList;
    };
    /* Where a part sits on the model; kept with the data, not read by the game. */
    struct PartPlacementConfig {
        PartPlacementConfig() = default;
        PartPlacementConfig(CarPart part, PlacementRecord record)
            : m_part(part), _record(std::move(record)) {}
        void SetPlacementRecord(PlacementRecord record) { _record = std::move(record); }
        const PlacementRecord& GetPlacementRecord() const { return _record; }
        CarPart m_part = CarPart::Car;

    private:
        PlacementRecord _record;
    };

    /* The meshes of `part` in `color`: the first entry for the part, then its first entry for
       the colour; nullptr when either is missing. */
    const std::vector<Mesh>* GetPartColorMesh(CarPart part, VehicleColor color) const;
    /* The colours this kind can wear. */
    const std::vector<VehicleColor>& GetAvailableColors() const { return m_colorList; }
    carlot::ClientType ClientType() const { return m_clientType; }
    /* The name of the model template. */
    const std::string& Model() const { return m_model; }

    carlot::ClientType m_clientType = carlot::ClientType::Car;
    std::string m_model;
    std::vector<PartColorConfig> m_partColorConfigList;
    std::vector<VehicleColor> m_colorList;
    std::vector<PartPlacementConfig> m_partPlacementConfigList;
};

/* Reads one configuration:
     {"m_clientType": "Car", "m_model": "model_car", "m_colorList": ["Red", ...],
      "m_partColorConfigList": [{"m_part": "Car", "m_colorMeshConfigList":
          [{"m_color": "Red", "m_meshList": ["car_body_red", ...]}, ...]}, ...],
      "m_partPlacementConfigList": [{"m_part": "Spoiler", "record": {...}}, ...]}
   (the placement list may be left out). Every colour of the colour list must have a mesh
   set in every part. On bad input returns none and sets `error` to "<source>: <element>:
   <problem>". */
std::optional<VehicleConfig> ReadVehicleConfig(const platform::Json& json,
                                               const std::string& source,
                                               const std::string& element, std::string& error);
/* Reads a list of configurations (the "configs" list of a vehicle look file, or the
   template list's VehicleConfigs). */
std::optional<std::vector<VehicleConfig>> ReadVehicleConfigs(const platform::Json& list,
                                                             const std::string& source,
                                                             std::string& error);
/* Loads the "configs" list of a vehicle look file such as "vehicles/vehicle_looks.json". */
std::optional<std::vector<VehicleConfig>> LoadVehicleConfigs(const platform::Resources& resources,
                                                             const std::string& name,
                                                             std::string& error);

platform::Json WriteVehicleConfig(const VehicleConfig& config);

}  // namespace carlot::vehicle_looks
