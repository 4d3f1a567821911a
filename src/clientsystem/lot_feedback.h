#pragma once

#include <functional>
#include <string>

#include <glm/vec3.hpp>

namespace carlot::platform {
class Component;
class GameObject;
class Scene;
}  // namespace carlot::platform

namespace carlot::clientsystem {

/* The floating feedback the lot shows: the rising money text and the service progress bars.
   The screens that draw them (a later part of the interface) register themselves in the
   scene's services as `ICoinAnimation` and `IProductionProgress`; the screen registry finds
   screens by their concrete type only, which the lot cannot name. The timing of a service or an
   order belongs to the bar, so a scene without the progress bar screen (headless runs) still times
   it: the completion is then called after `duration` seconds of game time, on the same frame
   phase as a bar's tween. */

/* What the lot asks of the progress bar screen (ProgressBarBaseCanvas). */
class IProductionProgress {
public:
    virtual ~IProductionProgress() = default;
    /* A bar of `duration` seconds following `anchor` + `yOffset`; `onComplete` at its end. */
    virtual void StartProductionProgress(float duration, const platform::GameObject& anchor,
                                         std::function<void()> onComplete,
                                         const glm::vec3& yOffset) = 0;
    /* Removes every live bar without completing it. */
    virtual void DeInit() = 0;
};

/* What the lot asks of the money text screen (NumberTextCanvasController). */
class ICoinAnimation {
public:
    virtual ~ICoinAnimation() = default;
    virtual void PlayCoinAnimation(const std::string& text, const glm::vec3& worldPosition) = 0;
};

/* The money text "<coin icon> amount" rising at a world point. */
void PlayCoinAnimation(platform::Scene& scene, const std::string& text, const glm::vec3& world);
/* A progress bar of `duration` seconds over `anchor` (+ `offset`); `onComplete` is called at its
   end unless `owner` is gone by then or the bars were removed. */
void StartProductionProgress(const platform::Component& owner, float duration,
                             const platform::GameObject& anchor, std::function<void()> onComplete,
                             const glm::vec3& offset);
/* Removes every live progress bar without calling its completion (the run's end). */
void DeInitProgressBars(platform::Scene& scene);

/* "<sprite="ic_coin" index=0> " followed by the amount's text. */
std::string CoinText(const std::string& amountText);

}  // namespace carlot::clientsystem
