#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace carlot::platform {
class Camera;
class Scene;
}  // namespace carlot::platform

namespace carlot::ui {

/* How the interface sees the lot: through the scene's main camera (its first live camera). */

/* The main camera, or nullptr when the scene has none. */
const platform::Camera* MainCamera(const platform::Scene& scene);
/* A world point in screen pixels from the lower left (z: distance in front of the camera);
   none without a camera. */
std::optional<glm::vec3> WorldToScreenPoint(const platform::Scene& scene, const glm::vec3& world);
/* The ray from the main camera through a screen point: its origin and unit direction; false
   without a camera. */
bool ScreenPointToRay(const platform::Scene& scene, glm::vec2 screen, glm::vec3& origin,
                      glm::vec3& direction);

/* A point of the screen where a tap lands on the bare ground: no interface element catches it
   and the first collider under it is the ground; searched on a grid from the screen's middle
   outwards. None when there is no such point (or no camera or interface). */
std::optional<glm::vec2> BareGroundPoint(const platform::Scene& scene);

}  // namespace carlot::ui
