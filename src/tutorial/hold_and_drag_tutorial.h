#pragma once

#include <glm/vec3.hpp>

#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui/geometry.h"

namespace carlot::platform::ui {
class Canvas;
class CanvasGroup;
class RectTransform;
}  // namespace carlot::platform::ui

namespace carlot::tutorial {

/* The infinity-sign variant of the hold-and-drag hint. */
class InfinityCanvasController : public platform::Component {
public:
    platform::Handle<platform::ui::Canvas> Canvas;
    platform::Handle<platform::ui::CanvasGroup> TutorialCanvas;

    void Activate();
    void Deactivate();

protected:
    void Awake() override;
};

/* A hand-and-circle hint placed at preset screen points after a delay, with an infinity-sign and
   a hold-and-rotate variant. One per scene: a second one logs "Hold and drag tutorial
   destroyed" and removes itself. Its groups start fully transparent and nothing here raises
   them, so it shows nothing unless the scene does. Part of the interface kit: nothing in the
   game calls it. */
class HoldAndDragTutorial : public platform::Component {
public:
    platform::Handle<platform::ui::Canvas> Canvas;
    platform::Handle<platform::ui::RectTransform> HandParent;
    platform::Handle<platform::ui::RectTransform> Circle;
    platform::Handle<platform::ui::Canvas> holdAndRotateCanvas;
    platform::Handle<platform::ui::CanvasGroup> holdAndRotateCanvasGroup;
    platform::Handle<InfinityCanvasController> InfinitySign;
    float HandTargetScale = 0.8f;
    float CircleTargetScale = 1.4f;
    float ScaleTime = 0.5f;
    float WaitingTime = 2.0f;
    float TutorialDelayTime = 2.0f;
    bool IsEnable = false;

    /* The scene's one hint, or nullptr. */
    static HoldAndDragTutorial* Of(const platform::Scene& scene);

    void Activate() { SetBaseAndTarget(_basePosition, _targetPosition); }
    void ActivateWithoutScreenPoint();
    void UpSwipe();
    void HoldTutorial();
    void DownSwipe();
    void LeftToRightSwipe();
    void LeftToRightSwipe(float height);
    void RightToLeftSwipe();
    void RightToLeftSwipe(float height);
    void InfinityTutorialActivate();
    void InfinityTutorialDeactivate();
    void ActivateHoldAndRotate();
    void DeactivateHoldAndRotate();
    void Deactivate();
    void SetBaseAndTarget(const glm::vec3& position);
    void SetBaseAndTarget(const glm::vec3& basePoint, const glm::vec3& targetPoint);
    void ActivateImmediateTutorial();
    void DeactivateImmediateTutorial();
    /* The player touched the screen. */
    void InputStarted();
    void SetColor(const platform::ui::Color& colour);

    const glm::vec3& BasePosition() const { return _basePosition; }
    const glm::vec3& TargetPosition() const { return _targetPosition; }
    bool IsImmediate() const { return _immediateTutorial; }

protected:
    using platform::Component::Start;
    void Awake() override;
    void OnDestroy() override;

private:
    void Preset(glm::vec3 base, glm::vec3 target);
    void Start(platform::Routine routine);
    void ResetPose();
    void Reset();
    glm::vec2 Screen() const;
    platform::Routine Show();
    platform::Routine Nothing();
    platform::Routine ShowInfinity();

    platform::RoutineHandle _routine;
    float _circleBaseScale = 1.0f;
    float _handBaseScale = 1.0f;
    float _initialScale = 1.0f;
    float _targetScale = 1.0f;
    glm::vec3 _basePosition{0.0f};
    glm::vec3 _targetPosition{0.0f};
    float _initialTutorialDelayTime = 2.0f;
    bool _immediateTutorial = false;
    bool _registered = false;
    platform::Handle<platform::GameObject> _holdAndRotateChild;
};

}  // namespace carlot::tutorial
