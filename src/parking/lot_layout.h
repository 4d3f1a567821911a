#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "foundation/game_types.h"
#include "platform/json.h"

namespace carlot::platform {
class Resources;
}

namespace carlot::parking {

/* A placed point: a world position and a yaw in degrees about +y (0 faces +z, 90 faces +x). */
struct LotPoint {
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
};

/* One pre-placed slot of a station. The vehicle target is where a stopped vehicle's origin
   stands (facing its yaw); the look point is what it turns to; the worker point is where the
   worker stands while serving; tip coins appear at the tip point. */
struct LotSlot {
    LotPoint vehicleTarget;
    std::optional<glm::vec3> vehicleLook;
    std::optional<LotPoint> workerTarget;
    std::optional<glm::vec3> tipPoint;
};

/* One station kind's lot area (centre, yaw and floor size in metres) with its slots in
   switch-on order. */
struct LotStation {
    RequestType requestType = RequestType::None;
    /* Use the slots in list order instead of nearest first. */
    bool overrideOrder = false;
    /* Whether a worker must come to the slot (service slots; parking never needs one). */
    bool needWorker = true;
    ClientType clientType = ClientType::All;
    LotPoint area;
    glm::vec2 size{8.0f, 7.0f};
    std::vector<LotSlot> slots;
};

/* The lot of one run as laid out in "runs/<runId>/layout.json": its station lots and slots
   (parking places are the slots of the Park station), where clients appear, queue and leave,
   where receivers gather, and the walkable surface with its static obstacles (the JSON form of
   platform::NavigationArea::FromJson). World coordinates; the run object stands at the origin.
   The road network of the run (runs/<runId>/roads.json) connects the spawn point, the queue
   point, every vehicle target and the exit point. */
struct LotLayout {
    std::string runId;
    /* minX, minZ, maxX, maxZ of the lot. */
    glm::vec4 lotBounds{0.0f};
    LotPoint clientSpawnPoint;
    LotPoint clientQueuePoint;
    LotPoint clientExitPoint;
    LotPoint gatheringPoint;
    float gatheringScale = 1.0f;
    std::vector<LotStation> stations;
    platform::Json navigation;

    /* The station of that kind, or nullptr. */
    const LotStation* FindStation(RequestType type) const;
};

/* Reads a layout; on bad input returns none and sets `error` to "<source>: <element>: <what>". */
std::optional<LotLayout> ReadLotLayout(const platform::Json& json, const std::string& source,
                                       std::string& error);
/* The resource name of a run's layout. */
std::string LotLayoutName(const std::string& runId);
/* Loads "runs/<runId>/layout.json"; none (with `error`) when it is missing or malformed. */
std::optional<LotLayout> LoadLotLayout(const platform::Resources& resources,
                                       const std::string& runId, std::string& error);

}  // namespace carlot::parking
