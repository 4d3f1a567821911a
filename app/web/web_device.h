#pragma once

#include <string>

#include "platform/device.h"

namespace carlot::web {

/* The browser as the game's device: addresses open in a new tab; keeping the screen on and
   multi-touch are the page's business (the game follows the first finger). */
class WebDevice final : public platform::IDeviceService {
public:
    void SetKeepScreenOn(bool) override {}
    void SetMultiTouchEnabled(bool) override {}
    std::string AppVersion() const override { return CARLOT_VERSION; }
    std::string PlatformName() const override { return "web"; }
    void OpenUrl(const std::string& url) override;
};

}  // namespace carlot::web
