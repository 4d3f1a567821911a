#include "economy/banner_controller.h"

#include "platform/device.h"

namespace carlot::economy {

void BannerController::Awake() {
    _instance = this;
    _canvasEnabled = true;
    _canvasGroupAlpha = 0.0f;
    const platform::IDeviceService* device = GetScene().GetService<platform::IDeviceService>();
    if (device != nullptr && device->PlatformName() == "android") {
        BannerBackground.y += 5.0f;
    }
}

}  // namespace carlot::economy
