/*
 * Plays a button's press and release as scale tweens that share one owner token, so a new press or
 * a disable can stop whatever is running. A press sets `_activated`, and a release is animated
 * only while that flag is set.
 */
#include "ui/button_animator.h"

#include "platform/tween.h"

namespace carlot::ui {

void ButtonAnimator::Awake() {
    // Turns the factors into absolute scales: with an x scale of 2, the defaults 0.96 and 1.02
    // become 1.92 and 2.04. Only x is read, and ScaleTo applies one value to all three axes.
    if (CustomScale) {
        _baseScale = GetGameObject().GetLocalScale().x;
        _downScale *= _baseScale;
        _upScale *= _baseScale;
    }
}

void ButtonAnimator::KillScaleTweens() {
    GetScene().Tweens().KillAll(platform::LifeToken(_tweenOwner));
}

platform::TweenHandle ButtonAnimator::ScaleTo(float scale, float duration, platform::Ease ease) {
    platform::GameObject* object = &GetGameObject();
    // One flash: the curve ends on the target (the default count of flashes would not).
    return GetScene()
        .Tweens()
        .To<glm::vec3>([object] { return object->GetLocalScale(); },
                       [object](glm::vec3 s) { object->SetLocalScale(s); }, glm::vec3(scale),
                       duration)
        .SetEase(ease, 1.0f)
        .SetLink(platform::LifeToken(_tweenOwner));
}

void ButtonAnimator::OnPointerDown(platform::ui::PointerEventData&) {
    if (!IsActive) {
        return;
    }
    _activated = true;
    // A new press takes over from a release animation still running.
    KillScaleTweens();
    ScaleTo(_downScale, 0.2f, platform::Ease::InFlash);
}

void ButtonAnimator::OnPointerUp(platform::ui::PointerEventData&) {
    if (!IsActive || !_activated) {
        return;
    }
    KillScaleTweens();
    platform::Sequence sequence = GetScene().Tweens().CreateSequence();
    // Grows past the base for 0.1 s, then settles back for 0.1 s. The flag is cleared only after
    // both.
    sequence.Append(ScaleTo(_upScale, 0.1f, platform::Ease::OutFlash))
        .Append(ScaleTo(_baseScale, 0.1f, platform::Ease::InFlash))
        .AppendCallback([this] { _activated = false; });
    sequence.SetLink(platform::LifeToken(_tweenOwner));
}

void ButtonAnimator::OnDisable() {
    KillScaleTweens();
}

}  // namespace carlot::ui
