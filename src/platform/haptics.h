#pragma once

namespace carlot::platform {

/* Kinds of vibration the device can play. */
enum class HapticKind { Selection = 0, Failure = 1, LightImpact = 2, MediumImpact = 3 };

/* A vibration that lasts: how strong (0 to 1), how sharp (0 soft to 1 crisp), how long
   (seconds) and of which kind. */
struct ContinuousHaptic {
    float intensity = 0.3f;
    float sharpness = 0.0f;
    float duration = 0.5f;
    HapticKind kind = HapticKind::LightImpact;
};

/* The device's vibration motor. The browser front-end drives `navigator.vibrate`; headless
   programs and the desktop, which cannot vibrate, use `NullHapticsService`. Reached through the
   scene's service registry. */
class IHapticsService {
public:
    virtual ~IHapticsService() = default;

    /* One short pulse. */
    virtual void Pulse(HapticKind kind) = 0;
    /* Starts a lasting vibration (replacing one that is running). */
    virtual void StartContinuous(const ContinuousHaptic& vibration) = 0;
    /* Stops the lasting vibration, if any. */
    virtual void StopContinuous() = 0;
};

/* A device without a motor: counts what it was asked to play. */
class NullHapticsService final : public IHapticsService {
public:
    void Pulse(HapticKind kind) override { ++_pulses[static_cast<int>(kind)]; }
    void StartContinuous(const ContinuousHaptic& vibration) override {
        ++_continuous[static_cast<int>(vibration.kind)];
        _lastContinuous = vibration;
    }
    void StopContinuous() override { ++_stops; }

    /* Pulses of that kind so far. */
    int PulseCount(HapticKind kind) const { return _pulses[static_cast<int>(kind)]; }
    /* Lasting vibrations of that kind started so far. */
    int ContinuousCount(HapticKind kind) const { return _continuous[static_cast<int>(kind)]; }
    int StopCount() const { return _stops; }
    /* The last lasting vibration started. */
    const ContinuousHaptic& LastContinuous() const { return _lastContinuous; }

private:
    int _pulses[4] = {};
    int _continuous[4] = {};
    int _stops = 0;
    ContinuousHaptic _lastContinuous;
};

}  // namespace carlot::platform
