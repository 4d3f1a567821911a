/*
 * Runs the money texts by feeding pooled labels into tweens. Awake registers the controller as the
 * scene's coin animation service and sets up the pool. A play takes one label, resets it, and
 * starts a fade and a rise that end at the same moment; the rise's completion hands the label
 * back. The tween callbacks hold handles instead of pointers, because the label or the controller
 * may be gone before they run.
 */
#include "ui/number_text_canvas_controller.h"

#include "platform/tween.h"
#include "platform/ui/rect_transform.h"
#include "ui/interface_sound.h"
#include "ui/lot_view.h"
#include "ui/screen_loader.h"
#include "ui/ui_particle_manager.h"

namespace carlot::ui {

void NumberTextCanvasController::Awake() {
    CanvasController::Awake();
    GetScene().Services().Set<clientsystem::ICoinAnimation>(this);
    platform::ui::ObjectPool<MeroTMP>::Settings settings;
    settings.create = [this] { return CreateText(); };
    settings.onTake = [](MeroTMP* text) { text->GetGameObject().SetActive(true); };
    settings.onReturn = [](MeroTMP* text) { text->GetGameObject().SetActive(false); };
    settings.onDestroy = [](MeroTMP* text) { text->GetScene().Destroy(&text->GetGameObject()); };
    settings.capacity = 10;
    settings.maximum = 10000;
    _numberTextPool = std::make_unique<platform::ui::ObjectPool<MeroTMP>>(std::move(settings));
}

void NumberTextCanvasController::OnDestroy() {
    // Clears the service only while it still points here, so a controller registered later keeps
    // its place.
    if (GetScene().GetService<clientsystem::ICoinAnimation>() == this) {
        GetScene().Services().Set<clientsystem::ICoinAnimation>(nullptr);
    }
}

// Returns nullptr when the layout cannot be loaded or holds no MeroTMP; PlayCoinAnimation checks
// for that.
MeroTMP* NumberTextCanvasController::CreateText() {
    platform::GameObject* root = LoadLayout(GetScene(), kTextLayout, &GetGameObject());
    return root != nullptr ? root->GetComponentInChildren<MeroTMP>(true) : nullptr;
}

void NumberTextCanvasController::PlayCoinAnimation(const std::string& text,
                                                   const glm::vec3& worldPosition) {
    // 1. Where the payment is on screen.
    const glm::vec3 s = WorldToScreenPoint(GetScene(), worldPosition).value_or(glm::vec3(0.0f));
    // 2. A text from the pool, white, 100 pixels above it.
    MeroTMP* label = _numberTextPool->Take();
    // Without a label the text is skipped, but the burst and the sound below still play.
    if (label != nullptr) {
        label->SetText(text);
        // A reused label was faded towards zero by its last play, so its opacity must be restored
        // before the new fade starts.
        label->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
        auto* rect = label->GetGameObject().GetComponent<platform::ui::RectTransform>();
        if (rect != nullptr) {
            // With the point at y = 300 the text starts at 400 and the rise below takes it to 500.
            rect->SetPosition(glm::vec3(s.x, s.y + kStartHeight, s.z));
        }
        platform::Handle<MeroTMP> handle(label);
        platform::TweenManager& tweens = GetScene().Tweens();
        // 3. The fade, after its delay.
        tweens
            .To<float>([handle] { return handle ? handle->GetColor().w : 0.0f; },
                       [handle](float a) {
                           // Changes the opacity alone. The delay and the fade add up to the rise:
                           // with 2 s and a delay share of 0.25, it waits 0.5 s and fades for 1.5
                           // s.
                           if (MeroTMP* l = handle.Get()) {
                               platform::ui::Color c = l->GetColor();
                               c.w = a;
                               l->SetColor(c);
                           }
                       },
                       0.0f, m_animationTime * (1.0f - m_fadeDelay))
            .SetDelay(m_animationTime * m_fadeDelay)
            .SetEase(m_fadeEase)
            .SetLink(label->Life());
        // 4. The rise; back to the pool at its end.
        platform::Handle<platform::ui::RectTransform> rise(rect);
        // Moves y and rereads x each time. If the label has no rectangle, nothing is moved, but
        // the tween still runs its time and returns the label.
        tweens
            .To<float>([rise] { return rise ? rise->GetPosition().y : 0.0f; },
                       [rise](float y) {
                           if (platform::ui::RectTransform* r = rise.Get()) {
                               r->SetPosition(glm::vec2(r->GetPosition().x, y));
                           }
                       },
                       s.y + kStartHeight + kRise, m_animationTime)
            .SetEase(m_moveEase)
            .SetLink(label->Life())
            .OnComplete([this, life = Life(), handle] {
                // The pool belongs to this controller, so its life is tested before the pool is
                // touched; the handle then covers the label.
                if (!life.expired() && handle) {
                    _numberTextPool->Return(handle.Get());
                }
            });
    }
    // 5. The burst and the sound.
    if (UiParticleManager* particles = UiParticleManager::Of(GetScene())) {
        particles->Spawn(worldPosition);
    }
    PlayInterfaceSound(GetScene(), services::AudioType::OrderComplete);
}

}  // namespace carlot::ui
