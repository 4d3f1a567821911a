#include "ui/arrow_canvas_controller.h"

#include "camera/camera_view_controller.h"
#include "platform/ui/rect_transform.h"
#include "ui/scale_tween.h"
#include "ui/screen_elements.h"
#include "ui/screen_loader.h"

namespace carlot::ui {

// ---- ArrowController ----

void ArrowController::Awake() {
    if (!m_image) {
        m_image = FindElementComponent<platform::ui::Image>(GetGameObject(), "m_image");
    }
    // The endless bounce of the image.
    platform::ui::Image* image = m_image.Get();
    if (image == nullptr) {
        return;
    }
    platform::Handle<platform::ui::RectTransform> rect(&image->GetRectTransform());
    auto get = [rect] { return rect ? rect->AnchoredPosition().y : 0.0f; };
    auto set = [rect](float y) {
        if (platform::ui::RectTransform* r = rect.Get()) {
            r->SetAnchoredPosition({r->AnchoredPosition().x, y});
        }
    };
    platform::TweenManager& tweens = GetScene().Tweens();
    platform::Sequence bounce = tweens.CreateSequence();
    bounce.Append(
        tweens.To<float>(get, set, m_moveAmount, m_moveDuration).SetRelative().SetEase(m_moveEase));
    bounce.Append(tweens.To<float>(get, set, -m_moveAmount, m_moveDuration)
                      .SetRelative()
                      .SetEase(m_moveEase));
    bounce.SetLoops(-1).SetLink(Life());
    _bounce = bounce;
}

void ArrowController::Show() {
    _activeTween.Kill();
    platform::GameObject& object = GetGameObject();
    object.SetActive(true);
    object.SetLocalScale(glm::vec3(0.0f));
    _activeTween = ScaleTo(object, glm::vec3(1.0f), m_duration).SetEase(platform::Ease::OutBounce);
}

void ArrowController::Hide() {
    _activeTween.Kill();
    _activeTween =
        ScaleTo(GetGameObject(), glm::vec3(0.0f), m_duration).SetEase(platform::Ease::InQuart);
}

void ArrowController::UpdatePosition(const platform::GameObject& target) {
    const camera::CameraViewController* view = camera::CameraViewController::TryInstance();
    if (view == nullptr) {
        return;
    }
    const camera::CameraViewController::ViewportPosition v =
        view->GetViewPosition(target.GetPosition());
    platform::ui::EnsureRectTransform(GetGameObject()).SetPosition(v.ViewPoint);
    if (platform::ui::Image* image = m_image.Get()) {
        image->GetRectTransform().SetLocalRotationDegrees(
            v.ViewPoint.y >= v.ScreenPoint.y ? 0.0f : 180.0f);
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
    settings.onDestroy = [](ArrowController* arrow) {
        arrow->GetScene().Destroy(&arrow->GetGameObject());
    };
    _arrowPool = std::make_unique<platform::ui::ObjectPool<ArrowController>>(std::move(settings));
}

void ArrowCanvasController::OnDestroy() {
    if (GetScene().GetService<economy::IArrowOverlay>() == this) {
        GetScene().Services().Set<economy::IArrowOverlay>(nullptr);
    }
}

ArrowController* ArrowCanvasController::CreateArrow() {
    platform::GameObject* root = LoadLayout(GetScene(), kArrowLayout, &GetGameObject());
    return root != nullptr ? root->AddComponent<ArrowController>() : nullptr;
}

void ArrowCanvasController::AddArrow(const platform::GameObject& target) {
    for (const ArrowPair& pair : _activeArrowPairs) {
        if (pair.ArrowTarget.Get() == &target) {
            return;
        }
    }
    ArrowController* arrow = _arrowPool->Take();
    if (arrow == nullptr) {
        return;
    }
    arrow->UpdatePosition(target);
    _activeArrowPairs.push_back({const_cast<platform::GameObject*>(&target), arrow});
}

void ArrowCanvasController::RemoveArrow(const platform::GameObject& target) {
    for (auto it = _activeArrowPairs.begin(); it != _activeArrowPairs.end(); ++it) {
        if (it->ArrowTarget.Get() == &target) {
            if (ArrowController* arrow = it->Arrow.Get()) {
                _arrowPool->Return(arrow);
            }
            _activeArrowPairs.erase(it);
            return;
        }
    }
}

void ArrowCanvasController::LateUpdate() {
    for (const ArrowPair& pair : _activeArrowPairs) {
        const platform::GameObject* target = pair.ArrowTarget.Get();
        ArrowController* arrow = pair.Arrow.Get();
        if (target != nullptr && arrow != nullptr) {
            arrow->UpdatePosition(*target);
        }
    }
}

}  // namespace carlot::ui
