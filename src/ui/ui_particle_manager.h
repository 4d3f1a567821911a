#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "platform/scene.h"

namespace carlot::ui {

/* Bursts of interface particles over points of the lot (a paid service): each burst is an
   instance of the effect template placed over the point's screen position, played, and removed
   after 3 s. Lives on a screen canvas; the scene's service of its type. */
class UiParticleManager : public platform::Component {
public:
    /* Seconds a burst lives. */
    static constexpr float kLifetime = 3.0f;

    /* The effect template (a registered scene template with a particle emitter). */
    std::string _particleSystem = "UiCoinBurst";

    /* A burst over the world point; nothing without a camera or a template. */
    void Spawn(const glm::vec3& worldPosition);

    static UiParticleManager* Of(const platform::Scene& scene);

protected:
    void Awake() override;
    void OnDestroy() override;
};

/* Registers the interface templates the screens make: the effects "UiCoinBurst" and
   "UpgradeParticle" (an interface element with a particle emitter the renderer draws) and the
   flying coin "UiFlyingCoin". */
void RegisterInterfaceEffectTemplates(platform::TemplateRegistry& templates);

}  // namespace carlot::ui
