/*
 * Shows a short text notice that drifts and fades, driven by one routine. `Awake` offers the
 * component as the scene's notice service and hides the canvas; each `PlayAnimation` stops the
 * running routine, writes the text to both labels and starts `Animate`, which switches the canvas
 * on and, at the end, off again. The shadow's opacity has to be read in `Awake`, before an
 * animation changes it.
 */
#include "ui/hovering_text_canvas_controller.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"
#include "ui/screen_elements.h"

namespace carlot::ui {

void HoveringTextCanvasController::Awake() {
    GetScene().Services().Set<economy::IHoveringNotice>(this);
    if (!HoveringText) {
        HoveringText = FindElementComponent<MeroTMP>(GetGameObject(), "HoveringText");
    }
    if (!HoveringTextShadow) {
        HoveringTextShadow = FindElementComponent<MeroTMP>(GetGameObject(), "HoveringTextShadow");
    }
    if (!ParentCanvas) {
        ParentCanvas = GetGameObject().GetComponentInParent<platform::ui::Canvas>();
    }
    if (MeroTMP* shadow = HoveringTextShadow.Get()) {
        _shadowAlpha = shadow->GetColor().w;
    }
    if (platform::ui::Canvas* canvas = ParentCanvas.Get()) {
        canvas->SetEnabled(false);
    }
}

void HoveringTextCanvasController::OnDestroy() {
    // Clears the service only while it still points here, so another notice registered later stays
    // in place.
    if (GetScene().GetService<economy::IHoveringNotice>() == this) {
        GetScene().Services().Set<economy::IHoveringNotice>(nullptr);
    }
}

bool HoveringTextCanvasController::IsPlaying() const {
    return GetScene().Routines().IsRunning(_routine);
}

void HoveringTextCanvasController::PlayAnimation(const std::string& text) {
    // Two routines would move and fade the same labels, so the old one goes first; `Animate`
    // resets place and opacity itself.
    StopRoutine(_routine);
    for (const platform::Handle<MeroTMP>* label : {&HoveringText, &HoveringTextShadow}) {
        if (MeroTMP* l = label->Get()) {
            l->SetText(text);
        }
    }
    _routine = StartRoutine(Animate());
}

void HoveringTextCanvasController::SetOpacity(const platform::Handle<MeroTMP>& label, float alpha) {
    if (MeroTMP* l = label.Get()) {
        platform::ui::Color color = l->GetColor();
        color.w = alpha;
        l->SetColor(color);
    }
}

void HoveringTextCanvasController::Place(const glm::vec3& local) {
    if (auto* rect = GetGameObject().GetComponent<platform::ui::RectTransform>()) {
        // With a rect transform only x and y count; `local.z` is dropped.
        rect->SetAnchoredPosition({local.x, local.y});
    } else {
        GetGameObject().SetLocalPosition(local);
    }
}

platform::Routine HoveringTextCanvasController::Animate() {
    // 1. From the start, fully shown.
    Place(glm::vec3(0.0f));
    SetOpacity(HoveringText, 1.0f);
    SetOpacity(HoveringTextShadow, _shadowAlpha);
    if (platform::ui::Canvas* canvas = ParentCanvas.Get()) {
        canvas->SetEnabled(true);
    }
    float elapsed = 0.0f;
    float fadeElapsed = 0.0f;
    while (elapsed < Duration) {
        const float dt = GetTime().deltaTime;
        // 2. The drift.
        Place(glm::vec3(0.0f) + TargetPosition * std::clamp(elapsed / Duration, 0.0f, 1.0f));
        elapsed += dt;
        // 4. The fade, from 1 s on.
        if (elapsed >= FadeDelay && fadeElapsed <= TransparencyDuration) {
            // The fade has its own clock, so its first frame still has a = 1. At fadeElapsed 0.75,
            // a is 1 - 0.75 / 1.5 = 0.5 and the shadow gets 0.5 / 3 = 0.17, capped at its starting
            // opacity.
            const float a = 1.0f - std::clamp(fadeElapsed / TransparencyDuration, 0.0f, 1.0f);
            SetOpacity(HoveringText, a);
            SetOpacity(HoveringTextShadow, std::clamp(a / 3.0f, 0.0f, _shadowAlpha));
            fadeElapsed += dt;
        }
        co_await platform::WaitFrames{1};
    }
    // 3. Gone.
    if (platform::ui::Canvas* canvas = ParentCanvas.Get()) {
        canvas->SetEnabled(false);
    }
    SetOpacity(HoveringText, 0.0f);
    SetOpacity(HoveringTextShadow, 0.0f);
}

}  // namespace carlot::ui
