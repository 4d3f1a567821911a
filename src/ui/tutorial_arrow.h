#pragma once

#include "platform/scene.h"
#include "platform/tween.h"

namespace carlot::platform::ui {
class RectTransform;
}

namespace carlot::ui {

/* A bouncing pointer the first-level tutorial puts on a button (the home screen's task and
   letter buttons, the task list's first row). It sits on the arrow's own object; the graphic is
   its first child, shown while the arrow animates. */
class TutorialArrow : public platform::Component {
public:
    /* Anchored y the bounce reaches, and the seconds of one half of it. */
    static constexpr float kBounceY = -50.0f;
    static constexpr float kBounceSeconds = 0.3f;

    /* Shows the graphic at its resting place and bounces it down and back for ever. */
    void Animate();
    /* Hides the graphic; the bounce stops with it. */
    void Stop();

    /* The graphic is shown (it is animating). */
    bool IsShowing() const;
    /* The arrow graphic (the first child), or nullptr when the arrow has no child. */
    platform::ui::RectTransform* Child() const { return _child.Get(); }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void KillBounce();

    platform::Handle<platform::ui::RectTransform> _child;
    platform::TweenHandle _punchTween;
    float _defaultPos = 0.0f;
};

}  // namespace carlot::ui
