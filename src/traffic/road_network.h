#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/game_types.h"
#include "platform/json.h"
#include "traffic/intersection_point.h"
#include "traffic/obstacle.h"
#include "traffic/way.h"

namespace carlot::platform {
class Resources;
}

namespace carlot::traffic {

/* A run's road network as the level designer drew it. */
struct RoadNetwork {
    /* Common width of all ways for the location test. */
    float wayWidth = 3.0f;
    std::vector<std::shared_ptr<Way>> ways;
    std::vector<IntersectionPoint> intersectionPoints;
    std::vector<Obstacle> obstacles;
};

/* Reads a network from its JSON form:
     {"wayWidth": 3,
      "ways": [{"m_name": "enter_0", "Id": "<unique text>", "startPoint": [x, y, z],
                "endPoint": [x, y, z], "width": 3, "roadType": ["Enter", "Exit"] | 6,
                "clientType": 127}, ...],
      "intersectionPoints": [{"name": "...", "w1Id": "...", "w2Id": "...",
                              "point": [x, y, z]}, ...],
      "obstacles": [{"startPoint": [x, y, z], "endPoint": [x, y, z], "width": 1}, ...]}
   "clientType" and "width" may be left out (127 and wayWidth), "obstacles" and
   "intersectionPoints" too. Unknown keys are errors. Way ids must be unique and every
   intersection point must name two existing ways. On bad input returns none and sets `error`
   to "<source>: <element>: <problem>". */
std::optional<RoadNetwork> ReadRoadNetwork(const platform::Json& json, const std::string& source,
                                           std::string& error);
/* Loads and reads the data resource `name` (for example "runs/r0/roads.json"). */
std::optional<RoadNetwork> LoadRoadNetwork(const platform::Resources& resources,
                                           const std::string& name, std::string& error);
/* The JSON form read by ReadRoadNetwork (road kinds as name lists). */
platform::Json WriteRoadNetwork(const RoadNetwork& network);

/* Road kind names as flag lists: ["Enter", "Exit"]; `Gameplay` is written as its three flags.
   "None" alone for no flag. */
platform::Json RoadTypeToJson(RoadType type);
/* Reads a name list, a single name or an integer; false on unknown names. */
bool RoadTypeFromJson(const platform::Json& json, RoadType& out);

}  // namespace carlot::traffic
