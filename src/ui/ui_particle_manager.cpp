/*
 * Projects a world point onto the screen and plays a short particle burst there, and registers the
 * templates such interface effects are built from. Spawn only works once its template is in the
 * scene's registry; until then it returns without a trace. Each burst is a child of this object
 * and carries its own removal timer, so bursts can overlap freely.
 */
#include "ui/ui_particle_manager.h"

#include "platform/particles.h"
#include "platform/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "ui/lot_view.h"

namespace carlot::ui {

void UiParticleManager::Awake() {
    GetScene().Services().Set<UiParticleManager>(this);
}

void UiParticleManager::OnDestroy() {
    if (GetScene().GetService<UiParticleManager>() == this) {
        GetScene().Services().Set<UiParticleManager>(nullptr);
    }
}

UiParticleManager* UiParticleManager::Of(const platform::Scene& scene) {
    return scene.GetService<UiParticleManager>();
}

void UiParticleManager::Spawn(const glm::vec3& worldPosition) {
    platform::Scene& scene = GetScene();
    const std::optional<glm::vec3> screen = WorldToScreenPoint(scene, worldPosition);
    // Both conditions are checked before anything is created, so a refused burst leaves no object
    // behind.
    if (!screen || !scene.Templates().Has(_particleSystem)) {
        return;
    }
    platform::GameObject* burst = scene.Instantiate(_particleSystem, &GetGameObject());
    if (burst == nullptr) {
        return;
    }
    platform::ui::EnsureRectTransform(*burst).SetPosition(*screen);
    if (auto* emitter = burst->GetComponentInChildren<platform::ParticleEmitter>(true)) {
        emitter->Play();
    }
    // The burst may be destroyed before its time is up, so the timer holds a handle and not the
    // pointer.
    platform::Handle<platform::GameObject> handle(burst);
    scene.Tweens()
        .DelayedCall(kLifetime,
                     [handle] {
                         if (platform::GameObject* b = handle.Get()) {
                             // Goes through the burst's own scene, so the callback needs nothing
                             // from this manager.
                             b->GetScene().Destroy(b);
                         }
                     })
        .SetLink(burst->Life());
}

void RegisterInterfaceEffectTemplates(platform::TemplateRegistry& templates) {
    for (const char* name : {"UiCoinBurst", "UpgradeParticle"}) {
        // The captured name points to a string literal, so it stays valid after the loop ends.
        templates.Register(name, [name](platform::GameObject& root, const platform::Json&) {
            root.SetTag(name);
            platform::ui::EnsureRectTransform(root).SetSizeDelta({160.0f, 160.0f});
            root.AddComponent<platform::ParticleEmitter>();
        });
    }
    templates.Register("UiFlyingCoin", [](platform::GameObject& root, const platform::Json&) {
        platform::ui::EnsureRectTransform(root).SetSizeDelta({90.0f, 90.0f});
        auto* coin = root.AddComponent<platform::ui::Image>();
        coin->SetSprite("ic_coin");
        coin->SetColor({1.0f, 0.83f, 0.3f, 1.0f});
        // The coin takes no touches, so it can't block a button it flies over.
        coin->SetRaycastTarget(false);
    });
}

}  // namespace carlot::ui
