#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "foundation/singletons.h"
#include "platform/ui/geometry.h"

namespace carlot::platform {
class Camera;
}

namespace carlot::camera {

/* Answers where a world point lies on screen and whether it is inside a padded view rectangle
   (the arrow overlay points at what is off it). */
class CameraViewController : public foundation::SceneSingleton<CameraViewController> {
public:
    /* A world point on screen: its screen point, that point clamped into the view rectangle,
       and whether it is strictly inside the rectangle horizontally and vertically. */
    struct ViewportPosition {
        ViewportPosition(glm::vec3 screenPoint, glm::vec3 viewPoint, bool visibleX, bool visibleY)
            : ScreenPoint(screenPoint),
              ViewPoint(viewPoint),
              VisibleX(visibleX),
              VisibleY(visibleY) {}
        glm::vec3 ScreenPoint;
        glm::vec3 ViewPoint;
        bool VisibleX;
        bool VisibleY;
    };

    /* Left and right padding in screen pixels. */
    glm::vec2 m_horizontalPadding{0.0f};
    /* Top and bottom padding in screen pixels. */
    glm::vec2 m_verticalPadding{0.0f};

    /* The camera's world-to-screen projection (pixels from the bottom left). */
    glm::vec3 GetScreenPosition(const glm::vec3& world) const;
    /* x clamped to the rectangle's [xMin, xMax], y to [yMin, yMax], z unchanged. */
    static glm::vec3 GetViewPoint(const glm::vec3& screenPoint, const platform::ui::Rect& viewRect);
    ViewportPosition GetViewPosition(const glm::vec3& world) const;
    /* The screen less the paddings (screen pixels, origin bottom left). */
    platform::ui::Rect ViewRect() const;

protected:
    void OnEnable() override;

private:
    platform::Handle<platform::Camera> _camera;
};

/* Fixes the camera's visible width: the orthographic size follows the screen shape so the
   camera always shows `targetWidth` world units across. */
class CameraAspectRatio : public platform::Component {
public:
    float targetWidth = 10.0f;

    /* The orthographic size that shows `targetWidth` across a screen of that shape. */
    static float OrthographicSizeFor(float targetWidth, float screenWidth, float screenHeight);
    /* Sets the camera's size for the current screen (at start and when the screen changes). */
    void Apply();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    platform::Handle<platform::Camera> _camera;
    glm::vec2 _appliedScreen{0.0f};
};

}  // namespace carlot::camera
