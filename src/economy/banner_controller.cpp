/*
 * Sets up the scene's banner area on waking, enabled but with zero alpha, and answers lookups
 * through a handle kept per scene.
 */
#include "economy/banner_controller.h"

#include "foundation/singletons.h"
#include "platform/device.h"

namespace carlot::economy {

BannerController* BannerController::Instance(platform::Scene& scene) {
    return foundation::KeptHandle<BannerController>(scene).Get();
}

void BannerController::Awake() {
    foundation::KeptHandle<BannerController>(GetScene()) = this;
    _canvasEnabled = true;
    _canvasGroupAlpha = 0.0f;
    const platform::IDeviceService* device = GetScene().GetService<platform::IDeviceService>();
    if (device != nullptr && device->PlatformName() == "android") {
        // Without a device service the size stays as it was set.
        BannerBackground.y += 5.0f;
    }
}

}  // namespace carlot::economy
