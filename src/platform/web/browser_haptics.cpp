#include "platform/web/browser_haptics.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace {

/* Vibrates for `ms` milliseconds (0 stops), only once the page has been touched: browsers
   refuse (and complain about) a vibration without a user gesture. */
EM_JS(void, carlot_vibrate, (int ms), {
    if (typeof navigator == "undefined" || typeof navigator.vibrate != "function") {
        return;
    }
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) {
        return;
    }
    try {
        navigator.vibrate(ms);
    } catch (e) {
    }
});

/* How long a pulse of `kind` vibrates, in milliseconds. */
int PulseMilliseconds(carlot::platform::HapticKind kind) {
    using carlot::platform::HapticKind;
    switch (kind) {
        case HapticKind::Selection:
            return 8;
        case HapticKind::LightImpact:
            return 12;
        case HapticKind::MediumImpact:
            return 25;
        case HapticKind::Failure:
            return 40;
    }
    return 10;
}

}  // namespace

namespace carlot::platform {

void BrowserHaptics::Pulse(HapticKind kind) {
    carlot_vibrate(PulseMilliseconds(kind));
}

void BrowserHaptics::StartContinuous(const ContinuousHaptic& vibration) {
    // A motor of one strength: a weak vibration is played as a shorter one.
    const float seconds =
        std::max(0.0f, vibration.duration) * std::clamp(0.5f + vibration.intensity, 0.5f, 1.0f);
    carlot_vibrate(std::max(1, static_cast<int>(std::lround(seconds * 1000.0f))));
}

void BrowserHaptics::StopContinuous() {
    carlot_vibrate(0);
}

}  // namespace carlot::platform
