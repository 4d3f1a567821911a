/*
 * Relates the lot to the screen in both directions, always through one camera. The two conversions
 * ask MainCamera for it, and MainCamera keeps its last find in a service of the scene, so the
 * scene is searched again only when no usable camera is kept. BareGroundPoint joins these with the
 * interface system and physics, testing screen points until one reaches the ground.
 */
#include "ui/lot_view.h"

#include <memory>

#include "platform/physics.h"
#include "platform/render/render_components.h"
#include "platform/scene.h"
#include "platform/ui/ui_system.h"
#include "ui/entry_points.h"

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
    // A kept camera that is disabled or gone fails this test and the search below replaces it. One
    // that stays enabled is returned even if another camera has since become active.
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
        // The cache lives in the scene's services although callers hand over a const scene, so the
        // scene object itself must not be const.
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

std::optional<glm::vec2> BareGroundPoint(const platform::Scene& scene) {
    auto* ui = const_cast<platform::Scene&>(scene).GetService<platform::ui::UiSystem>();
    if (ui == nullptr || MainCamera(scene) == nullptr) {
        return std::nullopt;
    }
    constexpr int kColumns = 7;
    constexpr int kRows = 13;
    const glm::vec2 size(static_cast<float>(ui->Screen().width),
                         static_cast<float>(ui->Screen().height));
    // Ring 0 is row 6, ring 1 rows 5 and 7, ring 6 rows 0 and 12. Columns run left to right, so
    // the leftmost bare point of a row wins.
    for (int ring = 0; ring <= kRows / 2; ++ring) {
        for (int row : {kRows / 2 - ring, kRows / 2 + ring}) {
            for (int column = 0; column < kColumns; ++column) {
                // The half step aims at cell centres: a width of 700 gives x = 50, 150, up to 650.
                const glm::vec2 point((static_cast<float>(column) + 0.5f) / kColumns * size.x,
                                      (static_cast<float>(row) + 0.5f) / kRows * size.y);
                glm::vec3 origin;
                glm::vec3 direction;
                if (ui->Raycast(point) || !ScreenPointToRay(scene, point, origin, direction)) {
                    continue;
                }
                const platform::RaycastHit hit =
                    platform::Physics::Raycast(scene, origin, direction, 10000.0f);
                if (hit && hit.collider->layer == CloseUpgradePopupButton::kGroundLayer) {
                    return point;
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace carlot::ui
