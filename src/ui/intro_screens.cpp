/*
 * Runs hint screens whose finger moves back and forth until the button is pressed. `IntroHint`
 * binds the elements, restarts the motion and handles the press; its two subclasses supply the
 * start value, the target and the tween. Their `Awake` calls the base first, since the finger's
 * starting size or position can be read only once it is bound, and `Show` puts the finger back
 * before the new tween starts.
 */
#include "ui/intro_screens.h"

#include "ui/screen_elements.h"

namespace carlot::ui {

namespace {

/* The finger's size (or position) tweened to `target` and back, for ever. */
template <bool Position>
platform::TweenHandle BackAndForth(platform::Scene& scene, platform::ui::RectTransform& finger,
                                   glm::vec2 target, float seconds) {
    // The lambdas hold a handle, not the finger itself, so a step after the finger is gone does
    // nothing.
    platform::Handle<platform::ui::RectTransform> handle(&finger);
    return scene.Tweens()
        .To<glm::vec2>(
            [handle] {
                const platform::ui::RectTransform* f = handle.Get();
                if (f == nullptr) {
                    return glm::vec2(0.0f);
                }
                return Position ? f->AnchoredPosition() : f->SizeDelta();
            },
            [handle](glm::vec2 value) {
                if (platform::ui::RectTransform* f = handle.Get()) {
                    if constexpr (Position) {
                        f->SetAnchoredPosition(value);
                    } else {
                        f->SetSizeDelta(value);
                    }
                }
            },
            target, seconds)
        .SetEase(platform::Ease::InOutSine)
        .SetLoops(-1, platform::LoopType::Yoyo)
        .SetLink(finger.Life());
}

}  // namespace

void IntroHint::Awake() {
    CanvasController::Awake();
    BindElement(ActionButton, GetGameObject(), "ActionButton");
    BindElement(Finger, GetGameObject(), "Finger");
}

void IntroHint::Show(std::function<void()> onAction) {
    if (platform::ui::RectTransform* finger = Finger.Get()) {
        // The reset comes before the new tween, which reads its start from the finger; one stopped
        // halfway would otherwise swing from there.
        RestoreFinger(*finger);
        _animationTween.Kill();
        _animationTween = AnimateFinger(*finger);
    }
    if (platform::ui::Button* button = ActionButton.Get()) {
        // Drops the press of an earlier `Show`, so one press runs one action.
        button->onClick.Clear();
        button->onClick.Add(this, [this, onAction = std::move(onAction)] {
            if (onAction) {
                onAction();
            }
            Hide();
        });
    }
    CanvasController::Show({});
}

void IntroHint::Hide() {
    CanvasController::Hide();
    _animationTween.Kill();
}

void IntroCanvasController::Awake() {
    IntroHint::Awake();
    if (platform::ui::RectTransform* finger = Finger.Get()) {
        _initialSize = finger->SizeDelta();
        // Zero means no target was set: a finger of 100 x 80 then grows to 125 x 100.
        if (FingerTargetSize == glm::vec2(0.0f)) {
            FingerTargetSize = _initialSize * 1.25f;
        }
    }
}

void IntroCanvasController::RestoreFinger(platform::ui::RectTransform& finger) {
    finger.SetSizeDelta(_initialSize);
}

platform::TweenHandle IntroCanvasController::AnimateFinger(platform::ui::RectTransform& finger) {
    return BackAndForth<false>(GetScene(), finger, FingerTargetSize, kPulseSeconds);
}

void IntroSwipeToPlayCanvasController::Awake() {
    IntroHint::Awake();
    if (platform::ui::RectTransform* finger = Finger.Get()) {
        _initialPosition = finger->AnchoredPosition();
        // Zero again means unset: from (50, -200) the finger slides to (450, -200).
        if (FingerTargetPosition == glm::vec2(0.0f)) {
            FingerTargetPosition = _initialPosition + glm::vec2(400.0f, 0.0f);
        }
    }
}

void IntroSwipeToPlayCanvasController::RestoreFinger(platform::ui::RectTransform& finger) {
    finger.SetAnchoredPosition(_initialPosition);
}

platform::TweenHandle IntroSwipeToPlayCanvasController::AnimateFinger(
    platform::ui::RectTransform& finger) {
    return BackAndForth<true>(GetScene(), finger, FingerTargetPosition, kSlideSeconds);
}

}  // namespace carlot::ui
