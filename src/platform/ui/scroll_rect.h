#pragma once

#include <glm/vec2.hpp>

#include "platform/scene.h"
#include "platform/ui/geometry.h"
#include "platform/ui/pointer_events.h"

namespace carlot::platform::ui {

class RectTransform;

/* A scroll view: drags move `content` inside `viewport` (vertically unless told), with inertia
   after the release and elastic ends that pull an over-dragged content back. The normalised
   position runs from 0 (bottom of the content in view) to 1 (top in view). */
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class Movement { Unrestricted, Elastic, Clamped };

    bool horizontal = false;
    bool vertical = true;
    Movement movement = Movement::Elastic;
    /* Seconds the elastic pull takes to settle (about). */
    float elasticity = 0.1f;
    bool inertia = true;
    /* Fraction of the speed kept after one second. */
    float decelerationRate = 0.135f;

    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* content) { _content = content; }
    /* The visible window (the scroll view's own rectangle unless set). */
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { _viewport = viewport; }

    float VerticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float value);
    float HorizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float value);
    glm::vec2 Velocity() const { return _velocity; }
    void StopMovement() { _velocity = glm::vec2(0.0f); }
    bool IsDragging() const { return _dragging; }

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    /* Content and view rectangles in the viewport's local space. */
    void Bounds(Rect& content, Rect& view) const;
    /* How far the content must move back to be inside its limits after moving by `delta`. */
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentPosition(glm::vec2 position);
    float NormalizedPosition(int axis);
    void SetNormalizedPosition(float value, int axis);

    Handle<RectTransform> _content;
    Handle<RectTransform> _viewport;
    glm::vec2 _velocity{0.0f};
    bool _dragging = false;
    glm::vec2 _pointerStart{0.0f};
    glm::vec2 _contentStart{0.0f};
    glm::vec2 _previousPosition{0.0f};
};

/* Unity-style critically damped spring towards `target`; updates `velocity`. */
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace carlot::platform::ui
