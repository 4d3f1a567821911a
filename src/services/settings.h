#pragma once

#include <string_view>

namespace carlot::platform {
class IPreferenceStore;
class Scene;
}  // namespace carlot::platform

namespace carlot::services {

/* The player's three switches on the settings panel. */
enum class SettingsType { Sound = 0, Music = 1, Haptic = 2 };

/* The stored key of a switch: its name ("Sound", "Music", "Haptic"). */
std::string_view SettingsKey(SettingsType type);

/* Whether the switch is on: its stored value is 1 (a switch never set is on). */
bool IsSettingOn(const platform::IPreferenceStore& store, SettingsType type);

/* A press of the switch on the settings panel: flips it, stores it and saves the store at
   once, then tells the service it concerns (vibration, music or sound effects). Returns the
   new state (a scene without a preference store keeps every switch on). */
bool ToggleSetting(platform::Scene& scene, SettingsType type);

/* At start: the vibration service follows the stored "Haptic" switch. */
void ApplyStoredSettings(platform::Scene& scene);

}  // namespace carlot::services
