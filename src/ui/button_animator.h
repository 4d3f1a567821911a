#pragma once

#include <memory>

#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui/pointer_events.h"

namespace carlot::ui {

/* The press animation of a button: shrinks a little while pressed, then on release bounces
   slightly past its size and back. */
class ButtonAnimator : public platform::Component,
                       public platform::ui::IPointerDownHandler,
                       public platform::ui::IPointerUpHandler {
public:
    /* Scales relative to the object's own x scale at creation instead of 1. */
    bool CustomScale = false;
    bool IsActive = true;
    static constexpr float AnimDuration = 0.4f;  // not used by the animation

    float DownScale() const { return _downScale; }
    float UpScale() const { return _upScale; }
    float BaseScale() const { return _baseScale; }
    bool Activated() const { return _activated; }
    /* Editor values, before creation. */
    void SetScales(float downScale, float upScale) {
        _downScale = downScale;
        _upScale = upScale;
    }

    void OnPointerDown(platform::ui::PointerEventData& data) override;
    void OnPointerUp(platform::ui::PointerEventData& data) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void KillScaleTweens();
    platform::TweenHandle ScaleTo(float scale, float duration, platform::Ease ease);

    float _downScale = 0.96f;
    float _upScale = 1.02f;
    bool _activated = false;
    float _baseScale = 1.0f;
    /* The scale tweens are linked to this token (it dies with the animator), so they can be
       killed together. */
    std::shared_ptr<char> _tweenOwner = std::make_shared<char>(0);
};

}  // namespace carlot::ui
