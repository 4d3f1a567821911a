/*
 * Keeps one pooled arrow for each registered target and holds it at the target's screen point or
 * the nearest edge of the padded view. AddArrow takes an arrow from the pool and records the pair,
 * RemoveArrow gives it back, and the pool's callbacks turn those two into the pop in and the
 * shrink. Between them, each camera move runs UpdateArrows over the recorded pairs. The arrow's
 * root carries position and scale while its image carries the bounce, so the motions do not
 * disturb each other.
 */
#include "ui/arrow_canvas_controller.h"

#include <algorithm>
#include <optional>

#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "ui/camera_moves.h"
#include "ui/lot_view.h"
#include "ui/scale_tween.h"
#include "ui/screen_elements.h"
#include "ui/screen_loader.h"

namespace carlot::ui {

// ---- ArrowController ----

void ArrowController::Awake() {
    // An image set beforehand is kept; the search by name is only the fallback.
    if (!m_image) {
        m_image = FindElementComponent<platform::ui::Image>(GetGameObject(), "m_image");
    }
    // The endless bounce of the image.
    platform::ui::Image* image = m_image.Get();
    if (image == nullptr) {
        return;
    }
    // The tween's closures hold a handle, so they do nothing harmful once the image's rectangle is
    // gone.
    platform::Handle<platform::ui::RectTransform> rect(&image->GetRectTransform());
    auto get = [rect] { return rect ? rect->AnchoredPosition().y : 0.0f; };
    auto set = [rect](float y) {
        if (platform::ui::RectTransform* r = rect.Get()) {
            r->SetAnchoredPosition({r->AnchoredPosition().x, y});
        }
    };
    platform::TweenManager& tweens = GetScene().Tweens();
    platform::Sequence bounce = tweens.CreateSequence();
    // Both moves are relative: with the defaults, an image at y 0 rises to 30 in 0.45 s and
    // returns to 0 in another 0.45 s. The two must cancel out, or the image would drift with every
    // loop.
    bounce.Append(
        tweens.To<float>(get, set, m_moveAmount, m_moveDuration).SetRelative().SetEase(m_moveEase));
    bounce.Append(tweens.To<float>(get, set, -m_moveAmount, m_moveDuration)
                      .SetRelative()
                      .SetEase(m_moveEase));
    bounce.SetLoops(-1).SetLink(Life());
    _bounce = bounce;
}

void ArrowController::Show() {
    // A reused arrow may still be shrinking from Hide; that tween would fight the pop in over the
    // same scale.
    _activeTween.Kill();
    platform::GameObject& object = GetGameObject();
    object.SetActive(true);
    object.SetLocalScale(glm::vec3(0.0f));
    _activeTween = ScaleTo(object, glm::vec3(1.0f), m_duration).SetEase(platform::Ease::OutBounce);
}

// Only shrinks the arrow: the object is not deactivated here, so the animation can be seen to its
// end.
void ArrowController::Hide() {
    _activeTween.Kill();
    _activeTween =
        ScaleTo(GetGameObject(), glm::vec3(0.0f), m_duration).SetEase(platform::Ease::InQuart);
}

void ArrowController::UpdatePosition(const platform::GameObject& target,
                                     const platform::ui::Rect& view) {
    // With no screen point the arrow keeps its last position and rotation.
    const std::optional<glm::vec3> screen = WorldToScreenPoint(GetScene(), target.GetPosition());
    if (!screen) {
        return;
    }
    // The target's screen point held inside the view; flipped when the target is above it.
    const glm::vec3 point(std::clamp(screen->x, view.x, view.x + view.width),
                          std::clamp(screen->y, view.y, view.y + view.height), screen->z);
    platform::ui::EnsureRectTransform(GetGameObject()).SetPosition(point);
    if (platform::ui::Image* image = m_image.Get()) {
        // With a view from y 260 to 1700, a target at 1800 is held at 1700, below its real point,
        // so the image turns by 180 degrees. A target at 100 is held at 260 and one inside the
        // view is not moved; both keep 0 degrees.
        image->GetRectTransform().SetLocalRotationDegrees(point.y >= screen->y ? 0.0f : 180.0f);
    }
}

// ---- ArrowCanvasController ----

void ArrowCanvasController::Awake() {
    CanvasController::Awake();
    GetScene().Services().Set<economy::IArrowOverlay>(this);
    platform::ui::ObjectPool<ArrowController>::Settings settings;
    settings.create = [this] { return CreateArrow(); };
    settings.onTake = [](ArrowController* arrow) { arrow->Show(); };
    settings.onReturn = [](ArrowController* arrow) { arrow->Hide(); };
    // Destroys the arrow's whole object, which is the root of its loaded layout, not just the
    // component.
    settings.onDestroy = [](ArrowController* arrow) {
        arrow->GetScene().Destroy(&arrow->GetGameObject());
    };
    _arrowPool = std::make_unique<platform::ui::ObjectPool<ArrowController>>(std::move(settings));
}

void ArrowCanvasController::OnDestroy() {
    // Clears the service only if it is still this overlay, so another one registered since then
    // stays in place.
    if (GetScene().GetService<economy::IArrowOverlay>() == this) {
        GetScene().Services().Set<economy::IArrowOverlay>(nullptr);
    }
}

ArrowController* ArrowCanvasController::CreateArrow() {
    platform::GameObject* root = LoadLayout(GetScene(), kArrowLayout, &GetGameObject());
    return root != nullptr ? root->AddComponent<ArrowController>() : nullptr;
}

void ArrowCanvasController::AddArrow(const platform::GameObject& target) {
    // A target has at most one arrow and adds are not counted: after two adds, one RemoveArrow
    // takes the arrow away.
    for (const ArrowPair& pair : _activeArrowPairs) {
        if (pair.ArrowTarget.Get() == &target) {
            return;
        }
    }
    ArrowController* arrow = _arrowPool->Take();
    if (arrow == nullptr) {
        return;
    }
    // A camera made after this overlay is followed from its first arrow on.
    FollowCamera();
    // Placed at once, because the next placement comes only with a camera move.
    arrow->UpdatePosition(target, ViewRect());
    _activeArrowPairs.push_back({const_cast<platform::GameObject*>(&target), arrow});
}

void ArrowCanvasController::RemoveArrow(const platform::GameObject& target) {
    for (auto it = _activeArrowPairs.begin(); it != _activeArrowPairs.end(); ++it) {
        if (it->ArrowTarget.Get() == &target) {
            if (ArrowController* arrow = it->Arrow.Get()) {
                _arrowPool->Return(arrow);
            }
            // Erasing invalidates the iterator, so the loop must end here. AddArrow admits no
            // duplicates, so no second pair is left to find.
            _activeArrowPairs.erase(it);
            return;
        }
    }
}

platform::ui::Rect ArrowCanvasController::ViewRect() const {
    platform::ui::ScreenSize screen;
    if (const auto* system = GetScene().GetService<platform::ui::UiSystem>()) {
        screen = system->Screen();
    }
    // The origin is at the bottom, so y starts at the bottom padding, the second vertical value. A
    // 1080 by 1920 screen with the default paddings gives x 60, y 260, width 960 and height 1440.
    return {m_horizontalPadding.x, m_verticalPadding.y,
            static_cast<float>(screen.width) - (m_horizontalPadding.x + m_horizontalPadding.y),
            static_cast<float>(screen.height) - (m_verticalPadding.x + m_verticalPadding.y)};
}

void ArrowCanvasController::OnEnable() {
    FollowCamera();
}

void ArrowCanvasController::OnDisable() {
    if (ICameraMoves* camera = GetScene().GetService<ICameraMoves>()) {
        camera->CameraMoved().Remove(this);
    }
}

void ArrowCanvasController::FollowCamera() {
    if (ICameraMoves* camera = GetScene().GetService<ICameraMoves>()) {
        // Called on enabling and for every new arrow; without this removal, each call would add
        // another update per camera move.
        camera->CameraMoved().Remove(this);
        camera->CameraMoved().Add(this, [this] { UpdateArrows(); });
    }
}

void ArrowCanvasController::UpdateArrows() {
    const platform::ui::Rect view = ViewRect();
    for (const ArrowPair& pair : _activeArrowPairs) {
        const platform::GameObject* target = pair.ArrowTarget.Get();
        ArrowController* arrow = pair.Arrow.Get();
        // Either object may have been destroyed since the pair was recorded; its handle is then
        // null and the pair is skipped.
        if (target != nullptr && arrow != nullptr) {
            arrow->UpdatePosition(*target, view);
        }
    }
}

}  // namespace carlot::ui
