/*
 * Builds the sound and vibration services from what the scene already holds, then brings them to
 * their starting state. The scene's registry owns both objects. The device, resources and
 * preference store are looked up once, during construction, so they must be registered before this
 * runs.
 */
#include "services/sound_and_haptics.h"

#include <memory>

#include "platform/audio_device.h"
#include "platform/haptics.h"
#include "platform/preference_store.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "services/haptic_manager.h"
#include "services/settings.h"
#include "services/sound_manager.h"

namespace carlot::services {

void InstallSoundAndHaptics(platform::Scene& scene) {
    platform::ServiceRegistry& registry = scene.Services();
    auto* sound = registry.Own<SoundManager>(std::make_unique<SoundManager>(
        scene.GetService<platform::IAudioDevice>(), scene.GetService<platform::Resources>(),
        scene.GetService<platform::IPreferenceStore>()));
    // The same object under its interface, which is the type ToggleSetting asks for.
    registry.Set<platform::IAudioService>(sound);

    registry.Own<HapticManager>(std::make_unique<HapticManager>(
        scene.GetService<platform::IHapticsService>(), [&scene] { return scene.GetTime().time; }));
    // Comes after HapticManager is registered, because ApplyStoredSettings looks it up on the
    // scene.
    ApplyStoredSettings(scene);
    sound->Start();
}

}  // namespace carlot::services
