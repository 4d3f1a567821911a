#pragma once

#include "services/sound_manager.h"

namespace carlot::platform {
class Scene;
}

namespace carlot::ui {

/* Plays a sound of the game's sound list through the scene's sound service (silent when the
   scene has none). */
void PlayInterfaceSound(platform::Scene& scene, services::AudioType kind);

}  // namespace carlot::ui
