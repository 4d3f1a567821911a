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

/* The floating feedback the lot shows through the screen registry: the rising money text and
   the service progress bars. The timing of a service or an order belongs to the bar, so a
   scene without the progress bar screen (headless runs) still times it: the completion is then
   called after `duration` seconds of game time, on the same frame phase as a bar's tween. */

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
