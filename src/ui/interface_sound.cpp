/*
 * Looks the audio service up on each call and hands it the sound kind as an integer.
 */
#include "ui/interface_sound.h"

#include "platform/audio.h"
#include "platform/scene.h"

namespace carlot::ui {

void PlayInterfaceSound(platform::Scene& scene, services::AudioType kind) {
    if (auto* sound = scene.GetService<platform::IAudioService>()) {
        sound->PlaySound(static_cast<int>(kind));
    }
}

}  // namespace carlot::ui
