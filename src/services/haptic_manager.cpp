/*
 * Gates vibration requests and passes them to the device's motor. A request needs both the
 * player's setting and the remote switch on; pulses and light lasting vibrations also wait for the
 * cool-down, while a medium one goes ahead regardless. No timer runs: starting a vibration records
 * when the cool-down ends, and IsReady reopens the gate when it is next asked after that time.
 */
#include "services/haptic_manager.h"

#include "platform/log.h"

namespace carlot::services {

HapticManager::HapticManager(platform::IHapticsService* haptics, std::function<double()> clock)
    : _haptics(haptics), _clock(std::move(clock)) {}

void HapticManager::HapticLight() {
    PlayPulse(platform::HapticKind::LightImpact);
}
void HapticManager::HapticMedium() {
    PlayPulse(platform::HapticKind::MediumImpact);
}
void HapticManager::HapticFailure() {
    PlayPulse(platform::HapticKind::Failure);
}
void HapticManager::HapticUpgrade() {
    PlayPulse(platform::HapticKind::Selection);
}

void HapticManager::PlayPulse(platform::HapticKind kind) {
    // Tested before the cool-down, so no warning is logged while vibration is switched off.
    if (!_settingsEnable || !_remoteEnable) {
        return;
    }
    if (!IsReady()) {
        platform::Log::Warning(
            "[Haptic Manager] You may using Haptics a lot.Try to use continuous haptic");
        return;
    }
    if (_haptics != nullptr) {
        _haptics->Pulse(kind);
    }
    // Runs even without a motor, so the timing is the same on devices that cannot vibrate.
    StartCoolDown();
}

void HapticManager::ContinuousLight() {
    if (!_settingsEnable || !_remoteEnable || !IsReady()) {
        return;
    }
    StartContinuous(platform::HapticKind::LightImpact);
    _previousHaptic = TapticWeight::Light;
}

void HapticManager::ContinuousMedium() {
    if (!_settingsEnable || !_remoteEnable) {
        return;
    }
    // Pulses leave the remembered weight alone and it starts as Light, so a cool-down begun by a
    // pulse can also lead to this stop.
    if (!IsReady() && _previousHaptic == TapticWeight::Light) {
        StopHaptic();
    }
    StartContinuous(platform::HapticKind::MediumImpact);
    _previousHaptic = TapticWeight::Medium;
}

void HapticManager::StartContinuous(platform::HapticKind kind) {
    if (_haptics != nullptr) {
        _haptics->StartContinuous(platform::ContinuousHaptic{
            .intensity = m_continuousIntensity,
            .sharpness = m_continuousSharpness,
            .duration = m_continuousDuration,
            .kind = kind,
        });
    }
    StartCoolDown();
}

void HapticManager::StopHaptic() {
    if (_haptics != nullptr) {
        _haptics->StopContinuous();
    }
    // The old end time may stay, because IsReady looks at it only while this flag is false.
    _enable = true;
}

void HapticManager::SetActiveHaptic(bool active) {
    _remoteEnable = active;
}

void HapticManager::SettingsChanged(bool enabled) {
    _settingsEnable = enabled;
}

bool HapticManager::IsReady() {
    // The delay is a float: a pulse asked for exactly one delay later is on time.
    constexpr double kTolerance = 1e-6;
    // With a 0.2f delay, a pulse at 10.0 ends its cool-down slightly after 10.2; the tolerance
    // lets a request at 10.2 through.
    if (!_enable && Now() + kTolerance >= _coolDownEnds) {
        _enable = true;
    }
    return _enable;
}

// Every pulse starts its own full cool-down, so an earlier one ending cannot cut a later one
// short.
void HapticManager::StartCoolDown() {
    _enable = false;
    _coolDownEnds = Now() + HapticDelay;
}

}  // namespace carlot::services
