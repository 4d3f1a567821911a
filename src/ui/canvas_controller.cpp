/*
 * Shows and hides a screen by fading its opacity group and switching its canvas around the fade.
 * Show first asks the registry, then stores the callback and fades in; Hide reports to the
 * registry, fades out and runs that callback without waiting for the fade. Both go through FadeTo,
 * which keeps a single fade alive, so the latest call decides the final state.
 */
#include "ui/canvas_controller.h"

#include <exception>

#include "foundation/singletons.h"
#include "platform/log.h"
#include "platform/ui/canvas.h"
#include "ui/ui_manager.h"

namespace carlot::ui {

void CanvasController::Awake() {
    TakeCanvas();
    // An enabled canvas at zero opacity counts as hidden. A state set by SetShownAtOnce before
    // Awake survives, since it is read back from the same components.
    _shown = _canvas->IsEnabled() && _canvasGroup->Alpha() > 0.0f;
}

void CanvasController::TakeCanvas() {
    platform::GameObject& object = GetGameObject();
    _canvas = object.GetComponent<platform::ui::Canvas>();
    if (!_canvas) {
        _canvas = object.AddComponent<platform::ui::Canvas>();
    }
    _canvasGroup = object.GetComponent<platform::ui::CanvasGroup>();
    if (!_canvasGroup) {
        _canvasGroup = object.AddComponent<platform::ui::CanvasGroup>();
    }
}

std::string CanvasController::ScreenName() const {
    // `typeid` on the object gives its dynamic type, so a derived screen reports its own class
    // name.
    return foundation::TypeNameOf(typeid(*this));
}

bool CanvasController::IsCanvasEnabled() const {
    const platform::ui::Canvas* canvas = _canvas.Get();
    return canvas != nullptr && canvas->IsEnabled();
}

void CanvasController::Show(std::function<void()> onComplete) {
    UiManager* registry = UiManager::Of(GetScene());
    // A refused Show leaves before the new callback is stored, so Hide can only run one kept from
    // an earlier Show.
    if (registry != nullptr && !registry->OnUiShow(*this)) {
        Hide();
        return;
    }
    _onComplete = std::move(onComplete);
    _shown = true;
    if (platform::ui::Canvas* canvas = _canvas.Get()) {
        canvas->SetEnabled(true);
    }
    if (platform::ui::CanvasGroup* group = _canvasGroup.Get()) {
        group->SetInteractable(true);
    }
    // The group is made to block raycasts only when the fade in has ended, though it is
    // interactable from the start.
    FadeTo(1.0f, [group = _canvasGroup] {
        if (platform::ui::CanvasGroup* g = group.Get()) {
            g->SetBlocksRaycasts(true);
        }
    });
}

void CanvasController::Hide() {
    if (UiManager* registry = UiManager::Of(GetScene())) {
        registry->OnUiHide(*this);
    }
    _shown = false;
    if (platform::ui::CanvasGroup* group = _canvasGroup.Get()) {
        group->SetInteractable(false);
    }
    // The canvas must stay enabled during the fade, or the screen would vanish at once; input
    // through the group is already off.
    FadeTo(0.0f, [canvas = _canvas, group = _canvasGroup] {
        if (platform::ui::Canvas* c = canvas.Get()) {
            c->SetEnabled(false);
        }
        if (platform::ui::CanvasGroup* g = group.Get()) {
            g->SetBlocksRaycasts(false);
        }
    });
    if (_onComplete) {
        // A copy: the callback may show this screen again and replace the kept one.
        std::function<void()> onComplete = _onComplete;
        // An exception from the callback is logged and goes no further, so the caller of Hide does
        // not see it.
        try {
            onComplete();
        } catch (const std::exception& e) {
            platform::Log::Error(ScreenName() + ": the completion of Hide failed: " + e.what());
        } catch (...) {
            platform::Log::Error(ScreenName() + ": the completion of Hide failed.");
        }
    }
}

void CanvasController::SetShownAtOnce(bool shown) {
    // A fade left running would go on changing the opacity after the values set here.
    _fade.Kill();
    if (!_canvas || !_canvasGroup) {
        // Called before Awake (a scene built in a batch): take them now.
        TakeCanvas();
    }
    _shown = shown;
    if (platform::ui::Canvas* canvas = _canvas.Get()) {
        canvas->SetEnabled(shown);
    }
    if (platform::ui::CanvasGroup* group = _canvasGroup.Get()) {
        group->SetAlpha(shown ? 1.0f : 0.0f);
        group->SetInteractable(shown);
        group->SetBlocksRaycasts(shown);
    }
}

void CanvasController::FadeTo(float alpha, std::function<void()> then) {
    _fade.Kill();
    platform::ui::CanvasGroup* group = _canvasGroup.Get();
    if (group == nullptr) {
        // With no group there is nothing to fade, but the end step still runs, so a hidden
        // screen's canvas is switched off.
        then();
        return;
    }
    platform::Handle<platform::ui::CanvasGroup> handle(group);
    // Starts from the current opacity: a screen shown again at 0.4 rises from 0.4 to 1, without a
    // jump, over the full 0.3 s.
    _fade = GetScene()
                .Tweens()
                .To<float>([handle] { return handle ? handle->Alpha() : 0.0f; },
                           [handle](float a) {
                               if (platform::ui::CanvasGroup* g = handle.Get()) {
                                   g->SetAlpha(a);
                               }
                           },
                           alpha, FadeAnimationDuration)
                .SetLink(Life())
                .OnComplete(std::move(then));
}

}  // namespace carlot::ui
