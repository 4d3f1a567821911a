#pragma once

#include <string>

#include "platform/device.h"

namespace carlot::desktop {

/* The desktop as the game's device: keeping the screen on holds off the screen saver, and
   addresses open in the system browser. Multi-touch does not apply to a mouse. */
class DesktopDevice final : public platform::IDeviceService {
public:
    void SetKeepScreenOn(bool keepOn) override;
    void SetMultiTouchEnabled(bool) override {}
    std::string AppVersion() const override { return CARLOT_VERSION; }
    std::string PlatformName() const override { return "desktop"; }
    void OpenUrl(const std::string& url) override;

    bool KeepsScreenOn() const { return _keepScreenOn; }

private:
    bool _keepScreenOn = false;
};

}  // namespace carlot::desktop
