#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "foundation/game_types.h"
#include "parking/lot_layout.h"
#include "platform/render/mesh.h"

namespace carlot::platform {
class ModelLibrary;
}

namespace carlot::game {

/* A stretch of road as the scenery paints it. */
struct SceneryRoad {
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    float width = 3.0f;
    RoadType type = RoadType::None;
};

/* Heights of the scenery's layers above the grass, so flat layers never fight for a pixel. */
struct SceneryHeights {
    static constexpr float kRoad = 0.02f;
    static constexpr float kLot = 0.03f;
    static constexpr float kPad = 0.05f;
    static constexpr float kMarking = 0.06f;
};

/* The still part of a lot: flat things that only receive shadows, and props that cast them. */
struct LotSceneryMeshes {
    platform::MeshData ground;
    platform::MeshData casters;
};

/* The still part of a lot, in world space: the grass, the lot's surface with its kerbs and the
   gaps where roads enter, the roads outside the lot with their markings, the lane markings of the
   aisle, the boundary hedge and fence, and trees and props around it placed from `seed` (the
   same lot looks the same every time). */
LotSceneryMeshes BuildLotScenery(const parking::LotLayout& layout,
                                 const std::vector<SceneryRoad>& roads,
                                 const platform::ModelLibrary& models, uint32_t seed);

/* The floor of every station's lot area: a light pad framed in the station's colour (palette
   slot "station_<kind>"), or a grey plot while the station is locked. Parking areas are
   asphalt; their places are painted by the parking bays themselves. */
void PaintStationPads(platform::MeshData& out, const parking::LotLayout& layout,
                      const std::vector<RequestType>& locked, const platform::ModelLibrary& models);

/* A seed from a run id (the lot's props stay where they were between sessions). */
uint32_t ScenerySeed(const std::string& runId);

}  // namespace carlot::game
