#pragma once

namespace carlot::platform {
class Scene;
}

namespace carlot::ui {

/* The game's interface over a game scene (the one services::BuildGameScene builds): the
   interface system (when the front-end has not made one), the screens below the registry's
   canvas parent, the presses in the lot (stations, tip coins, gift boxes, the investor) and the
   ground that closes the station popups, and the investor character with its pointing arrow.
   Station tap areas are added to every run as it starts. */
void InstallGameScreens(platform::Scene& scene);

}  // namespace carlot::ui
