#include "ui/lot_view.h"

#include <memory>

#include "platform/render/render_components.h"
#include "platform/scene.h"

namespace carlot::ui {

namespace {

/* The camera found last, so that every bubble, bar and popup of a frame does not search the
   scene again. */
struct MainCameraCache {
    platform::Handle<platform::Camera> camera;
};

}  // namespace

const platform::Camera* MainCamera(const platform::Scene& scene) {
    MainCameraCache* cache = scene.GetService<MainCameraCache>();
    if (cache != nullptr) {
        if (const platform::Camera* camera = cache->camera.Get();
            camera != nullptr && camera->IsActiveAndEnabled()) {
            return camera;
        }
    }
    platform::Camera* found = scene.FindObjectOfType<platform::Camera>(false);
    if (found == nullptr) {
        return nullptr;
    }
    if (cache == nullptr) {
        auto& services = const_cast<platform::Scene&>(scene).Services();
        cache = services.Own<MainCameraCache>(std::make_unique<MainCameraCache>());
    }
    cache->camera = found;
    return found;
}

std::optional<glm::vec3> WorldToScreenPoint(const platform::Scene& scene, const glm::vec3& world) {
    const platform::Camera* camera = MainCamera(scene);
    if (camera == nullptr) {
        return std::nullopt;
    }
    return camera->WorldToScreenPoint(world);
}

bool ScreenPointToRay(const platform::Scene& scene, glm::vec2 screen, glm::vec3& origin,
                      glm::vec3& direction) {
    const platform::Camera* camera = MainCamera(scene);
    if (camera == nullptr) {
        return false;
    }
    camera->ScreenPointToRay(screen, origin, direction);
    return true;
}

}  // namespace carlot::ui
