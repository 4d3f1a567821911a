/*
 * Scrolls a content element behind a viewport by changing its anchored position. Bounds measures
 * both rectangles in the viewport's local space, and CalculateOffset turns them into the
 * correction that closes a gap at an edge; dragging, coasting and springing back all build on it.
 * During a drag OnDrag places the content from the saved starting points, while LateUpdate
 * measures its speed. After the release LateUpdate uses that speed to coast, or pulls the content
 * back to its end.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.h"

namespace carlot::platform::ui {

namespace {

// How far an over-drag shows: it grows ever more slowly with the distance past the end.
float RubberDelta(float overStretching, float viewSize) {
    // The result stays below viewSize however far the drag goes. For a view of 400, a distance of
    // 100 shows about 48 and one of 400 about 142. The sign of the input is put back at the end.
    return (1.0f - 1.0f / ((std::abs(overStretching) * 0.55f / viewSize) + 1.0f)) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

}  // namespace

// Moves like a critically damped spring, with a polynomial standing in for the exponential decay.
// The caller must keep velocity between calls. From 0 towards 100 at rest, with smoothTime 0.1 and
// dt 0.02, x is 0.4 and decay about 0.67, giving an output near 6.2 and a velocity near 536.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step reached or passed the target from either side. The output is set to the
    // target first, so the velocity becomes 0 and the spring does not swing over.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = dt > 0.0f ? (output - target) / dt : 0.0f;
    }
    return output;
}

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* set = _viewport.Get()) {
        return set;
    }
    return GetGameObject().GetComponent<RectTransform>();
}

void ScrollRect::Bounds(Rect& content, Rect& view) const {
    RectTransform* viewport = Viewport();
    RectTransform* target = Content();
    view = viewport != nullptr ? viewport->GetRect() : Rect{};
    if (target == nullptr || viewport == nullptr) {
        // Equal rectangles mean nothing is hidden and no correction is due, so callers need no
        // case of their own.
        content = view;
        return;
    }
    content = BoundsOf(viewport->ScreenToLocal() * target->LocalToScreen(), target->GetRect());
    // A content smaller than the view counts as the view's size, placed by its pivot.
    const glm::vec2 pivot = target->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // The pivot decides which edge stays put. Content 100 high in a view of 400 has an excess
        // of 300; with a pivot of 1 its lower edge drops by 300 and its top stays where it was.
        const float excess = view.Size()[axis] - content.Size()[axis];
        if (excess > 0.0f) {
            if (axis == 0) {
                content.x -= excess * pivot.x;
                content.width = view.width;
            } else {
                content.y -= excess * pivot.y;
                content.height = view.height;
            }
        }
    }
}

// Gives the correction needed if the content were first moved by delta; nothing is moved here.
// With the view from -200 to 200, content from -150 to 450 yields -50. Bounds makes the content at
// least as large as the view, so only one side can have a gap.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movement == Movement::Unrestricted) {
        return offset;
    }
    Rect content;
    Rect view;
    Bounds(content, view);
    const glm::vec2 min = content.Min() + delta;
    const glm::vec2 max = content.Max() + delta;
    const bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) {
            continue;
        }
        if (min[axis] > view.Min()[axis]) {
            offset[axis] = view.Min()[axis] - min[axis];
        } else if (max[axis] < view.Max()[axis]) {
            offset[axis] = view.Max()[axis] - max[axis];
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(glm::vec2 position) {
    RectTransform* target = Content();
    if (target == nullptr) {
        return;
    }
    const glm::vec2 current = target->AnchoredPosition();
    if (!horizontal) {
        position.x = current.x;
    }
    if (!vertical) {
        position.y = current.y;
    }
    target->SetAnchoredPosition(position);
}

float ScrollRect::NormalizedPosition(int axis) {
    Rect content;
    Rect view;
    Bounds(content, view);
    const float hidden = content.Size()[axis] - view.Size()[axis];
    // Content that fits has no range to divide by, so the answer is just one end or the other.
    if (hidden <= 0.0f) {
        return view.Min()[axis] > content.Min()[axis] ? 1.0f : 0.0f;
    }
    // 0 means the lower or left edges meet, 1 the upper or right ones. A view from -200 to 200
    // over content from -500 to 500 gives 300 / 600 = 0.5.
    return (view.Min()[axis] - content.Min()[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* target = Content();
    if (target == nullptr) {
        return;
    }
    Rect content;
    Rect view;
    Bounds(content, view);
    const float hidden = content.Size()[axis] - view.Size()[axis];
    // The reverse of NormalizedPosition: in that example a value of 1 wants the content's minimum
    // at -800, which brings its maximum to 200, the view's edge. Values outside 0 to 1 are not
    // clamped.
    const float wantedMin = view.Min()[axis] - value * hidden;
    glm::vec2 position = target->AnchoredPosition();
    position[axis] += wantedMin - content.Min()[axis];
    target->SetAnchoredPosition(position);
    _velocity[axis] = 0.0f;
}

float ScrollRect::VerticalNormalizedPosition() {
    return NormalizedPosition(1);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalizedPosition(value, 1);
}
float ScrollRect::HorizontalNormalizedPosition() {
    return NormalizedPosition(0);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedPosition(value, 0);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // A press stops coasting at once, even if no drag follows.
    _velocity = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* viewport = Viewport();
    if (Content() == nullptr || viewport == nullptr) {
        return;
    }
    // Both starting points are kept so that OnDrag can work from the total movement. Summing steps
    // would let the content drift from the pointer once an edge has held it back.
    _pointerStart = viewport->ScreenToLocalPoint(data.position);
    _contentStart = Content()->AnchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* viewport = Viewport();
    if (!_dragging || Content() == nullptr || viewport == nullptr) {
        return;
    }
    const glm::vec2 cursor = viewport->ScreenToLocalPoint(data.position);
    glm::vec2 position = _contentStart + (cursor - _pointerStart);
    // Bounds sees the content where it is now, so the wanted position is passed as a difference
    // from the current one.
    const glm::vec2 offset = CalculateOffset(position - Content()->AnchoredPosition());
    position += offset;
    if (movement == Movement::Elastic) {
        const Rect view = viewport->GetRect();
        for (int axis = 0; axis < 2; ++axis) {
            if (offset[axis] != 0.0f) {
                // Adding the offset has put the content exactly at its end; this lets part of the
                // over-drag show again. Pulled 100 too far in a view of 400, the offset is -100
                // and the content ends about 48 past the edge.
                position[axis] -= RubberDelta(offset[axis], view.Size()[axis]);
            }
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // The velocity is left alone, as LateUpdate needs it for coasting.
    _dragging = false;
}

void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = glm::vec2(0.0f);
}

void ScrollRect::LateUpdate() {
    RectTransform* target = Content();
    if (target == nullptr) {
        return;
    }
    const float dt = GetTime().unscaledDeltaTime;
    // The drag speed below is divided by dt.
    if (dt <= 0.0f) {
        return;
    }
    const glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (!_dragging && (offset != glm::vec2(0.0f) || _velocity != glm::vec2(0.0f))) {
        glm::vec2 position = target->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movement == Movement::Elastic && offset[axis] != 0.0f) {
                float speed = _velocity[axis];
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed,
                                            elasticity, dt);
                if (std::abs(speed) < 1.0f) {
                    speed = 0.0f;
                }
                _velocity[axis] = speed;
            } else if (inertia) {
                // Raising the rate to the power dt makes the slowdown independent of the frame
                // rate: at a rate of 0.25, half a second halves the speed, in however many frames.
                // Below 1 unit per second it stops, which also ends this branch's work.
                _velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(_velocity[axis]) < 1.0f) {
                    _velocity[axis] = 0.0f;
                }
                position[axis] += _velocity[axis] * dt;
            } else {
                _velocity[axis] = 0.0f;
            }
        }
        if (movement == Movement::Clamped) {
            // Corrects the new position before it is stored, so clamped content does not show a
            // gap even for one frame.
            position += CalculateOffset(position - target->AnchoredPosition());
        }
        SetContentPosition(position);
    }
    if (_dragging && inertia) {
        const glm::vec2 speed = (target->AnchoredPosition() - _previousPosition) / dt;
        // Blending evens out jerky pointer movement. At dt 0.02 the new speed counts for 0.2, and
        // from 0.1 seconds up it replaces the old one.
        _velocity = glm::mix(_velocity, speed, std::min(1.0f, dt * 10.0f));
    }
    // Kept up to date outside drags too, so the first frame of a drag does not count earlier
    // scrolling as speed.
    _previousPosition = target->AnchoredPosition();
}

}  // namespace carlot::platform::ui
