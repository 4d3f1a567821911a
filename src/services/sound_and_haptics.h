#pragma once

namespace carlot::platform {
class Scene;
}  // namespace carlot::platform

namespace carlot::services {

/* Creates the game's sound service and vibration service over the machine's audio output and
   motor registered on the scene (`platform::IAudioDevice`, `platform::IHapticsService`; none:
   silent), registers them (the sound service also as `platform::IAudioService`), applies the
   stored settings and starts the theme. Neither changes the game: a scene plays the same with
   or without them. */
void InstallSoundAndHaptics(platform::Scene& scene);

}  // namespace carlot::services
