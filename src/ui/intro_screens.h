#pragma once

#include <functional>

#include <glm/vec2.hpp>

#include "platform/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "ui/canvas_controller.h"

namespace carlot::ui {

/* A hint screen with a finger that pulses (`IntroCanvasController`: its size) or slides
   (`IntroSwipeToPlayCanvasController`: its position) back and forth until its button is
   pressed; the press runs the action and closes the hint. No game code opens them. */
class IntroHint : public CanvasController {
public:
    platform::Handle<platform::ui::Button> ActionButton;
    platform::Handle<platform::ui::RectTransform> Finger;

    /* Restarts the finger's motion and shows the hint; the button runs `onAction`, then
       closes it. */
    void Show(std::function<void()> onAction) override;
    void Hide() override;
    bool IsAnimating() const { return _animationTween.IsActive(); }

protected:
    void Awake() override;
    /* Puts the finger back where it started. */
    virtual void RestoreFinger(platform::ui::RectTransform& finger) = 0;
    /* The finger's back-and-forth motion. */
    virtual platform::TweenHandle AnimateFinger(platform::ui::RectTransform& finger) = 0;

    platform::TweenHandle _animationTween;
};

class IntroCanvasController final : public IntroHint {
public:
    static constexpr float kPulseSeconds = 0.5f;
    glm::vec2 FingerTargetSize{0.0f};

protected:
    void Awake() override;
    void RestoreFinger(platform::ui::RectTransform& finger) override;
    platform::TweenHandle AnimateFinger(platform::ui::RectTransform& finger) override;

private:
    glm::vec2 _initialSize{0.0f};
};

class IntroSwipeToPlayCanvasController final : public IntroHint {
public:
    static constexpr float kSlideSeconds = 1.15f;
    glm::vec2 FingerTargetPosition{0.0f};

protected:
    void Awake() override;
    void RestoreFinger(platform::ui::RectTransform& finger) override;
    platform::TweenHandle AnimateFinger(platform::ui::RectTransform& finger) override;

private:
    glm::vec2 _initialPosition{0.0f};
};

}  // namespace carlot::ui
