#pragma once

#include <functional>

#include "platform/haptics.h"

namespace carlot::services {

/* Weight of a lasting vibration. */
enum class TapticWeight { Light = 0, Medium = 1, Heavy = 2 };

/* The game's vibrations: short pulses with a cool-down between them, and lasting vibrations,
   played only while the player's "Haptic" setting is on. Like sound it only listens to the
   game. Registered on the scene as itself. */
class HapticManager {
public:
    /* `haptics` is the device's motor (none: nothing vibrates); `clock` the game time in
       seconds the cool-down follows (empty: time stands still). */
    HapticManager(platform::IHapticsService* haptics, std::function<double()> clock);

    /* Cool-down after a pulse, seconds. */
    float HapticDelay = 0.2f;
    float m_continuousIntensity = 0.3f;
    float m_continuousSharpness = 0.0f;
    /* Seconds. */
    float m_continuousDuration = 0.5f;
    /* Kept as the game data has it; nothing reads it. */
    platform::HapticKind m_currentType = platform::HapticKind::LightImpact;

    /* Pulses: light impact, medium impact, failure, and selection (an upgrade). */
    void HapticLight();
    void HapticMedium();
    void HapticFailure();
    void HapticUpgrade();
    /* A light lasting vibration, when not cooling down. */
    void ContinuousLight();
    /* A medium lasting vibration; cuts a light one short. */
    void ContinuousMedium();
    /* Stops the lasting vibration and ends the cool-down. */
    void StopHaptic();
    /* The remote switch. */
    void SetActiveHaptic(bool active);
    /* The player's vibration setting changed. */
    void SettingsChanged(bool enabled);

    bool IsSettingsEnabled() const { return _settingsEnable; }
    /* False while a cool-down runs. */
    bool IsReady();

private:
    void PlayPulse(platform::HapticKind kind);
    void StartContinuous(platform::HapticKind kind);
    void StartCoolDown();
    double Now() const { return _clock ? _clock() : 0.0; }

    platform::IHapticsService* _haptics;
    std::function<double()> _clock;
    TapticWeight _previousHaptic = TapticWeight::Light;
    bool _settingsEnable = true;
    bool _remoteEnable = true;
    bool _enable = true;
    double _coolDownEnds = 0.0;
};

}  // namespace carlot::services
