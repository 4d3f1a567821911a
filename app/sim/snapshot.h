#pragma once

#include <string>

namespace carlot::platform {
class Scene;
}

namespace carlot::sim {

/* Draws the current lot from above into a PNG: ground, walkable area, roads by kind,
   intersection points, station areas with their slots (free or busy), parking places,
   vehicles by driving state, workers and the receivers' gathering point, with a legend.
   False (with `error`) when there is no lot or the file cannot be written. */
bool WriteLotSnapshot(platform::Scene& scene, const std::string& path, std::string& error);

}  // namespace carlot::sim
