#pragma once

#include "platform/haptics.h"

namespace carlot::platform {

/* Vibration through the page's `navigator.vibrate` where the browser has it (phones with
   Chromium-based browsers); elsewhere, and before the player has touched the page, the calls
   do nothing. */
class BrowserHaptics final : public IHapticsService {
public:
    void Pulse(HapticKind kind) override;
    void StartContinuous(const ContinuousHaptic& vibration) override;
    void StopContinuous() override;
};

}  // namespace carlot::platform
