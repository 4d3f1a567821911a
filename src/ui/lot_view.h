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

}  // namespace carlot::ui
