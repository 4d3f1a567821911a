/*
 * Places a hand-and-circle hint at a screen point and switches its canvases on and off, with the
 * delayed displays run as coroutines. A swipe or hold call stores a base and a target point, then
 * starts a routine that waits, resets the pose and enables the canvas. The main hint and the
 * infinity sign share one routine handle, so starting either display cancels the other while it is
 * still waiting. Awake records the layout's scales, which later resets return to, so it has to run
 * before the display calls.
 */
#include "tutorial/hold_and_drag_tutorial.h"

#include "platform/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace carlot::tutorial {

namespace {

void Enable(const platform::Handle<platform::ui::Canvas>& canvas, bool enabled) {
    if (platform::ui::Canvas* c = canvas.Get()) {
        c->SetEnabled(enabled);
    }
}

float ScaleOf(const platform::Handle<platform::ui::RectTransform>& rect) {
    return rect ? rect->LocalScale().x : 1.0f;
}

void SetScale(const platform::Handle<platform::ui::RectTransform>& rect, float scale) {
    if (platform::ui::RectTransform* r = rect.Get()) {
        r->SetLocalScale(glm::vec3(scale));
    }
}

}  // namespace

// ---- InfinityCanvasController ----

void InfinityCanvasController::Awake() {
    // Handles that are already set win; the object's own components only fill the gaps.
    if (!TutorialCanvas) {
        TutorialCanvas = GetGameObject().GetComponent<platform::ui::CanvasGroup>();
    }
    if (!Canvas) {
        Canvas = GetGameObject().GetComponent<platform::ui::Canvas>();
    }
    if (platform::ui::CanvasGroup* group = TutorialCanvas.Get()) {
        group->SetAlpha(0.0f);
    }
}

void InfinityCanvasController::Activate() {
    Enable(Canvas, true);
}

void InfinityCanvasController::Deactivate() {
    Enable(Canvas, false);
}

// ---- HoldAndDragTutorial ----

/* The scene's hint is a scene service of this type, taken by the first one created. */
HoldAndDragTutorial* HoldAndDragTutorial::Of(const platform::Scene& scene) {
    return scene.GetService<HoldAndDragTutorial>();
}

void HoldAndDragTutorial::Awake() {
    platform::Scene& scene = GetScene();
    // A duplicate leaves before it registers, so its `_registered` stays false and its OnDestroy
    // cannot clear the service held by the first hint.
    if (Of(scene) != nullptr) {
        platform::Log::Error("Hold and drag tutorial destroyed");
        scene.Destroy(this);
        return;
    }
    scene.Services().Set<HoldAndDragTutorial>(this);
    _registered = true;
    if (!Canvas) {
        Canvas = GetGameObject().GetComponent<platform::ui::Canvas>();
    }
    platform::ui::RectTransform* circle = Circle.Get();
    platform::ui::RectTransform* parent = circle != nullptr ? circle->Parent() : nullptr;
    _initialScale = parent != nullptr ? parent->LocalScale().x : 1.0f;
    _basePosition = circle != nullptr ? glm::vec3(circle->GetPosition(), 0.0f) : glm::vec3(0.0f);
    _handBaseScale = ScaleOf(HandParent);
    _circleBaseScale = ScaleOf(Circle);
    // Turns the target scales from factors into absolute scales: a hand laid out at 0.5 with a
    // factor of 0.8 gets 0.4. The fields are multiplied in place, so running this twice on one
    // instance would compound them.
    HandTargetScale *= _handBaseScale;
    CircleTargetScale *= _circleBaseScale;
    if (auto* group = GetGameObject().GetComponent<platform::ui::CanvasGroup>()) {
        group->SetAlpha(0.0f);
    }
    if (platform::ui::CanvasGroup* group = holdAndRotateCanvasGroup.Get()) {
        group->SetAlpha(0.0f);
    }
    // Kept so that DeactivateImmediateTutorial can bring the delay back after immediate mode has
    // set it to zero.
    _initialTutorialDelayTime = TutorialDelayTime;
}

void HoldAndDragTutorial::OnDestroy() {
    if (_registered && Of(GetScene()) == this) {
        GetScene().Services().Set<HoldAndDragTutorial>(nullptr);
    }
}

// Falls back to 1080 by 1920 when the scene has no UiSystem, so the preset points can still be
// computed.
glm::vec2 HoldAndDragTutorial::Screen() const {
    const auto* system = GetScene().GetService<platform::ui::UiSystem>();
    const platform::ui::ScreenSize size =
        system != nullptr ? system->Screen() : platform::ui::ScreenSize{1080, 1920};
    return {static_cast<float>(size.width), static_cast<float>(size.height)};
}

// Stops the earlier routine before its handle is overwritten; after that nothing here could cancel
// it, and its display would still appear once its delay ran out.
void HoldAndDragTutorial::Start(platform::Routine routine) {
    if (_routine) {
        StopRoutine(_routine);
    }
    _routine = StartRoutine(std::move(routine));
}

// Has no effect of its own. Passing it to Start cancels a waiting display and leaves the canvas as
// it is.
platform::Routine HoldAndDragTutorial::Nothing() {
    co_return;
}

// The pose is reset before the canvas is enabled, so the hint does not appear at its previous
// place. A stop during the wait leaves the pose, `IsEnable` and the canvas untouched.
platform::Routine HoldAndDragTutorial::Show() {
    co_await platform::WaitForSeconds{TutorialDelayTime};
    _targetScale = _initialScale;
    ResetPose();
    IsEnable = true;
    Enable(Canvas, true);
}

void HoldAndDragTutorial::Preset(glm::vec3 base, glm::vec3 target) {
    _basePosition = base;
    _targetPosition = target;
    Start(Show());
}

// Works in whole pixels: a 1080 by 1920 screen gives the base (540, 384) and the target (540,
// 960).
void HoldAndDragTutorial::UpSwipe() {
    const glm::ivec2 s(Screen());
    Preset({s.x / 2, s.y / 5, 0}, {s.x / 2, s.y / 2, 0});
}

void HoldAndDragTutorial::HoldTutorial() {
    const glm::ivec2 s(Screen());
    Preset({s.x / 2, s.y / 4, 0}, {s.x / 2, s.y / 4, 0});
}

void HoldAndDragTutorial::DownSwipe() {
    platform::Log::Info("down swipe tutorial begins");
    const glm::ivec2 s(Screen());
    Preset({s.x / 2, s.y / 2, 0}, {s.x / 2, s.y / 5, 0});
}

void HoldAndDragTutorial::LeftToRightSwipe() {
    const glm::ivec2 s(Screen());
    Preset({200, s.y / 2, 0}, {s.x - 200, s.y / 2, 0});
}

// `height` is a fraction of the screen height, not a pixel value: 0.25 on a 1080 by 1920 screen
// runs from (200, 480) to (880, 480).
void HoldAndDragTutorial::LeftToRightSwipe(float height) {
    const glm::vec2 s = Screen();
    Preset({200.0f, s.y * height, 0.0f}, {s.x - 200.0f, s.y * height, 0.0f});
}

void HoldAndDragTutorial::RightToLeftSwipe() {
    const glm::ivec2 s(Screen());
    Preset({s.x - 200, s.y / 2, 0}, {200, s.y / 2, 0});
}

void HoldAndDragTutorial::RightToLeftSwipe(float height) {
    const glm::vec2 s = Screen();
    Preset({-200.0f, s.y * height, 0.0f}, {s.x + 200.0f, s.y * height, 0.0f});
}

// Uses the base point stored last, or the circle's position read in Awake if no call has set one
// since.
void HoldAndDragTutorial::ActivateWithoutScreenPoint() {
    Start(Show());
}

void HoldAndDragTutorial::SetBaseAndTarget(const glm::vec3& position) {
    SetBaseAndTarget(position, position);
}

void HoldAndDragTutorial::SetBaseAndTarget(const glm::vec3& basePoint,
                                           const glm::vec3& targetPoint) {
    _basePosition = basePoint;
    _targetPosition = targetPoint;
    Start(Nothing());
}

// Moves the circle's parent, not the circle itself. Without a circle or a parent, only the scales
// of the parts that exist are restored.
void HoldAndDragTutorial::ResetPose() {
    SetScale(HandParent, _handBaseScale);
    SetScale(Circle, _circleBaseScale);
    platform::ui::RectTransform* circle = Circle.Get();
    if (platform::ui::RectTransform* parent = circle != nullptr ? circle->Parent() : nullptr) {
        parent->SetPosition(_basePosition);
        parent->SetLocalScale(glm::vec3(_initialScale));
    }
}

void HoldAndDragTutorial::Reset() {
    if (_routine) {
        StopRoutine(_routine);
    }
    ResetPose();
}

void HoldAndDragTutorial::Deactivate() {
    platform::Log::Info("deactivating tutorial...");
    Enable(Canvas, false);
    IsEnable = false;
    // Also stops the waiting routine; otherwise a Show still in its delay would enable the canvas
    // again after this call.
    Reset();
    Enable(holdAndRotateCanvas, false);
}

platform::Routine HoldAndDragTutorial::ShowInfinity() {
    co_await platform::WaitForSeconds{TutorialDelayTime};
    if (InfinityCanvasController* infinity = InfinitySign.Get()) {
        infinity->Activate();
    }
}

void HoldAndDragTutorial::InfinityTutorialActivate() {
    Start(ShowInfinity());
}

void HoldAndDragTutorial::InfinityTutorialDeactivate() {
    if (_routine) {
        StopRoutine(_routine);
    }
    if (InfinityCanvasController* infinity = InfinitySign.Get()) {
        infinity->Deactivate();
    }
}

void HoldAndDragTutorial::ActivateHoldAndRotate() {
    Enable(holdAndRotateCanvas, true);
    if (platform::ui::CanvasGroup* group = holdAndRotateCanvasGroup.Get()) {
        const auto& children = group->GetGameObject().GetChildren();
        // The group may have no children, in which case the handle is cleared instead of keeping
        // an earlier child.
        _holdAndRotateChild = children.empty() ? nullptr : children.front();
    }
}

void HoldAndDragTutorial::DeactivateHoldAndRotate() {
    Enable(holdAndRotateCanvas, false);
}

void HoldAndDragTutorial::ActivateImmediateTutorial() {
    TutorialDelayTime = 0.0f;
    _immediateTutorial = true;
}

void HoldAndDragTutorial::DeactivateImmediateTutorial() {
    TutorialDelayTime = _initialTutorialDelayTime;
    _immediateTutorial = false;
}

// In immediate mode a touch leaves the hints as they are. Otherwise it closes the main,
// hold-and-rotate and infinity variants and cancels a display that is still waiting.
void HoldAndDragTutorial::InputStarted() {
    if (_immediateTutorial) {
        return;
    }
    Deactivate();
    DeactivateHoldAndRotate();
    InfinityTutorialDeactivate();
    if (_routine) {
        StopRoutine(_routine);
    }
}

void HoldAndDragTutorial::SetColor(const platform::ui::Color& colour) {
    for (auto* image : GetGameObject().GetComponentsInChildren<platform::ui::Image>(true)) {
        image->SetColor(colour);
    }
}

}  // namespace carlot::tutorial
