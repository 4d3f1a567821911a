/*
 * Projects world points to the screen, tests them against a padded rectangle, and keeps the
 * camera's visible width constant. GetViewPosition combines the projection, the rectangle from
 * ViewRect and the clamping of GetViewPoint. CameraAspectRatio works separately, recomputing the
 * orthographic size when the screen size differs from the one it last applied.
 */
#include "camera/camera_view_controller.h"

#include <algorithm>

#include "platform/render/render_components.h"
#include "platform/ui/ui_system.h"

namespace carlot::camera {

namespace {

glm::vec2 ScreenSize(const platform::Scene& scene) {
    const platform::ui::UiSystem* ui = scene.GetService<platform::ui::UiSystem>();
    const platform::ui::ScreenSize screen =
        ui != nullptr ? ui->Screen() : platform::ui::ScreenSize{};
    return glm::vec2(static_cast<float>(screen.width), static_cast<float>(screen.height));
}

}  // namespace

void CameraViewController::OnEnable() {
    _camera = GetComponent<platform::Camera>();
}

glm::vec3 CameraViewController::GetScreenPosition(const glm::vec3& world) const {
    const platform::Camera* camera = _camera.Get();
    return camera != nullptr ? camera->WorldToScreenPoint(world) : glm::vec3(0.0f);
}

glm::vec3 CameraViewController::GetViewPoint(const glm::vec3& screenPoint,
                                             const platform::ui::Rect& viewRect) {
    // std::clamp needs a lower bound no greater than the upper one, so the rectangle's width and
    // height must not be negative.
    return glm::vec3(std::clamp(screenPoint.x, viewRect.x, viewRect.x + viewRect.width),
                     std::clamp(screenPoint.y, viewRect.y, viewRect.y + viewRect.height),
                     screenPoint.z);
}

platform::ui::Rect CameraViewController::ViewRect() const {
    const glm::vec2 screen = ScreenSize(GetScene());
    // The origin is at the bottom left, so y starts at the bottom padding. With paddings (60, 60)
    // and (220, 260), a 1080 by 1920 screen gives x 60, y 260, width 960, height 1440.
    return platform::ui::Rect{m_horizontalPadding.x, m_verticalPadding.y,
                              screen.x - (m_horizontalPadding.x + m_horizontalPadding.y),
                              screen.y - (m_verticalPadding.x + m_verticalPadding.y)};
}

CameraViewController::ViewportPosition CameraViewController::GetViewPosition(
    const glm::vec3& world) const {
    const glm::vec3 screen = GetScreenPosition(world);
    const platform::ui::Rect rect = ViewRect();
    const glm::vec3 view = GetViewPoint(screen, rect);
    // The comparisons are strict, so a point exactly on the edge counts as not visible.
    const bool visibleX = rect.x < screen.x && screen.x < rect.x + rect.width;
    const bool visibleY = rect.y < screen.y && screen.y < rect.y + rect.height;
    return ViewportPosition(screen, view, visibleX, visibleY);
}

float CameraAspectRatio::OrthographicSizeFor(float targetWidth, float screenWidth,
                                             float screenHeight) {
    // The orthographic size is half the visible height. For 25 units on a 1080 by 1920 screen the
    // aspect is 0.5625, so the size is 25 / 1.125, about 22.2.
    return targetWidth / ((screenWidth / screenHeight) * 2.0f);
}

void CameraAspectRatio::Start() {
    _camera = GetComponent<platform::Camera>();
    Apply();
}

void CameraAspectRatio::Apply() {
    platform::Camera* camera = _camera.Get();
    if (camera == nullptr) {
        return;
    }
    // The size is remembered for LateUpdate to compare with. A later change of `targetWidth` alone
    // is not noticed there and needs a call to Apply.
    _appliedScreen = ScreenSize(GetScene());
    camera->orthographicSize = OrthographicSizeFor(targetWidth, _appliedScreen.x, _appliedScreen.y);
}

void CameraAspectRatio::LateUpdate() {
    // A resized window changes the screen's shape; the visible width stays the same.
    if (ScreenSize(GetScene()) != _appliedScreen) {
        Apply();
    }
}

}  // namespace carlot::camera
