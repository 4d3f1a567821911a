#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "clientsystem/lot_feedback.h"
#include "platform/easing.h"
#include "platform/ui/object_pool.h"
#include "ui/canvas_controller.h"
#include "ui/mero_tmp.h"

namespace carlot::ui {

/* The rising money texts: each payment of a service and each tapped tip coin shows its amount
   100 pixels above the point it came from, rising another 100 pixels while it fades, with a
   burst of interface particles and the order sound. Texts are pooled; each one is independent,
   so two payments in one frame show two texts. It is the lot's `clientsystem::ICoinAnimation`.
   One text is the layout "ui/money_text.json". */
class NumberTextCanvasController : public CanvasController, public clientsystem::ICoinAnimation {
public:
    static constexpr const char* kTextLayout = "ui/money_text.json";
    /* Screen pixels above the point where a text starts, and how far it rises. */
    static constexpr float kStartHeight = 100.0f;
    static constexpr float kRise = 100.0f;

    /* Seconds of the rise. */
    float m_animationTime = 1.5f;
    platform::Ease m_moveEase = platform::Ease::Linear;
    /* Share of the rise before the fade starts. */
    float m_fadeDelay = 0.0f;
    platform::Ease m_fadeEase = platform::Ease::Linear;

    void PlayCoinAnimation(const std::string& text, const glm::vec3& worldPosition) override;

    /* Texts rising now. */
    size_t ActiveTexts() const { return _numberTextPool ? _numberTextPool->CountActive() : 0; }
    /* Texts ever made (the pool's size). */
    size_t CreatedTexts() const { return _numberTextPool ? _numberTextPool->CountCreated() : 0; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    MeroTMP* CreateText();

    std::unique_ptr<platform::ui::ObjectPool<MeroTMP>> _numberTextPool;
};

}  // namespace carlot::ui
