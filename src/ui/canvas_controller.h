#pragma once

#include <functional>
#include <string>

#include "platform/scene.h"
#include "platform/tween.h"

namespace carlot::platform::ui {
class Canvas;
class CanvasGroup;
}  // namespace carlot::platform::ui

namespace carlot::ui {

/* The base of every screen: a canvas and an opacity group on its own object that fade in and
   out over 0.3 s. `Show` keeps its completion callback and `Hide` calls it (at once, when the
   fade starts); the callback is kept after that, so a screen hidden again calls it again.

   The screen registry (`UiManager`) decides whether a screen may show: with the interface system
   switched off, or the screen on the switched-off list, `Show` hides it instead. Either way the
   registry records the screen as the one shown or hidden last. */
class CanvasController : public platform::Component {
public:
    /* Seconds of a fade in or out. */
    static constexpr float FadeAnimationDuration = 0.3f;

    /* Fades in; `onComplete` (may be empty) is kept for `Hide`. */
    virtual void Show(std::function<void()> onComplete);
    /* Fades out and calls the callback kept by the last `Show`. */
    virtual void Hide();

    /* Puts the screen in its shown or hidden state at once, without a fade or a callback (the
       state a screen starts in when its scene is built). */
    void SetShownAtOnce(bool shown);

    /* The canvas draws (a screen fading out still does until its fade ends). */
    bool IsCanvasEnabled() const;
    /* The last of Show and Hide that took effect was Show. */
    bool IsShown() const { return _shown; }
    /* The screen's type name as the switched-off list names it ("TopBarUiController"). */
    std::string ScreenName() const;

    platform::ui::Canvas* GetCanvas() const { return _canvas.Get(); }
    platform::ui::CanvasGroup* GetCanvasGroup() const { return _canvasGroup.Get(); }

protected:
    /* Takes the canvas and the opacity group of its own object (adds them when missing). Screens
       that override it call it first. */
    void Awake() override;

    /* The callback kept by `Show`. */
    std::function<void()> _onComplete;

private:
    /* Takes the canvas and the opacity group of its own object, adding them when missing. */
    void TakeCanvas();
    /* Fades the group to `alpha`; `then` runs when the fade ends. A running fade is dropped: a
       screen shown again while it fades out must not be switched off by the old fade. */
    void FadeTo(float alpha, std::function<void()> then);

    platform::Handle<platform::ui::Canvas> _canvas;
    platform::Handle<platform::ui::CanvasGroup> _canvasGroup;
    platform::TweenHandle _fade;
    bool _shown = false;
};

}  // namespace carlot::ui
