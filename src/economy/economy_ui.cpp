#include "economy/economy_ui.h"

#include "platform/scene.h"
#include "ui/ui_manager.h"

namespace carlot::economy {

namespace {

template <class T>
T* ScreenOf(const platform::Scene& scene, const char* screenName) {
    T* screen = scene.GetService<T>();
    if (screen == nullptr) {
        ui::UiManager::ReportMissing(screenName);
    }
    return screen;
}

}  // namespace

IRewardedOfferScreen* OfferScreen(const platform::Scene& scene) {
    return ScreenOf<IRewardedOfferScreen>(scene, "RewardedOfferUiController");
}

IArrowOverlay* ArrowOverlay(const platform::Scene& scene) {
    return ScreenOf<IArrowOverlay>(scene, "ArrowCanvasController");
}

IHoveringNotice* HoveringNotice(const platform::Scene& scene) {
    return ScreenOf<IHoveringNotice>(scene, "HoveringTextCanvasController");
}

bool IsPointerOverUi(const platform::Scene& scene) {
    const IPointerOverInterface* pointer = scene.GetService<IPointerOverInterface>();
    return pointer != nullptr && pointer->IsPointerOverUIObject();
}

}  // namespace carlot::economy
