/*
 * Links each settings switch to an integer in the preference store and to the service that obeys
 * it. SettingsKey supplies the key that both the reading and the writing use, so the two cannot
 * drift apart. ToggleSetting works from the stored value, not from a cached one, then passes the
 * new state to one service.
 */
#include "services/settings.h"

#include <array>
#include <string>
#include <utility>

#include "foundation/enum_names.h"
#include "platform/audio.h"
#include "platform/preference_store.h"
#include "platform/scene.h"
#include "services/haptic_manager.h"

namespace carlot::services {

namespace {

constexpr std::array<std::pair<SettingsType, std::string_view>, 3> kSettings = {{
    {SettingsType::Sound, "Sound"},
    {SettingsType::Music, "Music"},
    {SettingsType::Haptic, "Haptic"},
}};

}  // namespace

std::string_view SettingsKey(SettingsType type) {
    return EnumNameIn(kSettings, type);
}

bool IsSettingOn(const platform::IPreferenceStore& store, SettingsType type) {
    // Both the default and the test are 1, so a missing key reads as on, while a stored 0 or 2
    // reads as off.
    return store.GetInt(std::string(SettingsKey(type)), 1) == 1;
}

bool ToggleSetting(platform::Scene& scene, SettingsType type) {
    platform::IPreferenceStore* store = scene.GetService<platform::IPreferenceStore>();
    if (store == nullptr) {
        return true;
    }
    const bool state = !IsSettingOn(*store, type);
    // Stored before the service is told: turning music on makes SoundManager play the theme, and
    // PlaySound reads this key again. With the old 0 still there it would refuse.
    store->SetInt(std::string(SettingsKey(type)), state ? 1 : 0);
    store->Save();
    switch (type) {
        case SettingsType::Haptic:
            if (auto* haptics = scene.GetService<HapticManager>()) {
                haptics->SettingsChanged(state);
            }
            break;
        case SettingsType::Music:
            if (auto* audio = scene.GetService<platform::IAudioService>()) {
                audio->EnableAllMusic(state);
            }
            break;
        case SettingsType::Sound:
            if (auto* audio = scene.GetService<platform::IAudioService>()) {
                audio->EnableAllSounds(state);
            }
            break;
    }
    return state;
}

// Needs HapticManager to be registered already; without it or the store, nothing happens.
void ApplyStoredSettings(platform::Scene& scene) {
    auto* store = scene.GetService<platform::IPreferenceStore>();
    auto* haptics = scene.GetService<HapticManager>();
    if (store != nullptr && haptics != nullptr) {
        haptics->SettingsChanged(IsSettingOn(*store, SettingsType::Haptic));
    }
}

}  // namespace carlot::services
