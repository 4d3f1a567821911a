#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "economy/economy_ui.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "ui/mero_tmp.h"

namespace carlot::ui {

/* The hovering notice ("AD IS NOT READY"): the text with its shadow shows, drifts to
   `TargetPosition` over 2.5 s, fades out over 1.5 s from 1 s on, and the canvas switches off.
   A new notice restarts it from the beginning. The scene's `economy::IHoveringNotice`. */
class HoveringTextCanvasController : public platform::Component, public economy::IHoveringNotice {
public:
    static constexpr float Duration = 2.5f;
    static constexpr float TransparencyDuration = 1.5f;
    static constexpr float FadeDelay = 1.0f;

    /* Where the notice drifts to (local, reference units). */
    glm::vec3 TargetPosition{0.0f, 160.0f, 0.0f};
    platform::Handle<MeroTMP> HoveringText;
    platform::Handle<MeroTMP> HoveringTextShadow;
    platform::Handle<platform::ui::Canvas> ParentCanvas;

    void PlayAnimation(const std::string& text) override;
    bool IsPlaying() const;

protected:
    /* Binds the labels ("HoveringText", "HoveringTextShadow") and the canvas above, remembers
       the shadow's opacity and switches the canvas off. */
    void Awake() override;
    void OnDestroy() override;

private:
    platform::Routine Animate();
    void SetOpacity(const platform::Handle<MeroTMP>& label, float alpha);
    void Place(const glm::vec3& local);

    float _shadowAlpha = 1.0f;
    platform::RoutineHandle _routine;
};

}  // namespace carlot::ui
