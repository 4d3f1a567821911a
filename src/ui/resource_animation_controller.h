#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "platform/routine.h"
#include "platform/scene.h"

namespace carlot::ui {

/* The flying coins: up to 30 coins appear one after another at an anchor, spread out at
   random, fly to the target (the cash counter) and make it bounce as each arrives. Available to
   the screens; no game code plays it. The spread is cosmetic, so it draws from the scene's
   cosmetic random numbers. */
class ResourceAnimationController : public platform::Component {
public:
    static constexpr float RandomMovementDuration = 0.5f;
    static constexpr float ResourceAnimationDuration = 1.0f;
    static constexpr float ResourceBounceDuration = 0.2f;
    static constexpr float MinRandomX = -200.0f;
    static constexpr float MaxRandomX = 200.0f;
    static constexpr float MinRandomY = -200.0f;
    static constexpr float MaxRandomY = 200.0f;
    static constexpr int Max = 30;

    /* Where the coins fly to. */
    platform::Handle<platform::GameObject> Target;
    /* The coin template (a registered scene template). */
    std::string ResourceIcon = "UiFlyingCoin";
    /* What bounces when a coin arrives. */
    platform::Handle<platform::GameObject> BounceElement;

    /* `count` coins (at most 30) from the anchor's position; with `spreadingActive` they also
       spread downwards. */
    void Play(const platform::GameObject& anchor, int count, bool spreadingActive);
    /* Shows or hides the coins' layer (its opacity group). */
    void Show();
    void Hide();
    float GetResourceAnimDuration() const { return ResourceAnimationDuration; }

    /* Coins made by the running or last play. */
    int SpawnedCoins() const { return _spawned; }

private:
    platform::Routine PlayRoutine(glm::vec3 start, int count, bool spreadingActive);
    platform::Routine SpawnStep(glm::vec3 start, bool spreadingActive);
    void FlyToTarget(platform::GameObject* coin);
    void Bounce();

    int _spawned = 0;
    platform::RoutineHandle _routine;
};

}  // namespace carlot::ui
