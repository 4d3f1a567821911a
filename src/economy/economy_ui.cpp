/*
 * Looks up the scene services through which the economy reaches its screens. The three screen
 * getters share one template that reports an absent service and still returns null, so callers
 * must test the pointer. The pointer query reports nothing and counts an absent service as not
 * over the interface.
 */
#include "economy/economy_ui.h"

#include "foundation/scene_services.h"
#include "platform/scene.h"

namespace carlot::economy {

namespace {

template <class T>
T* ScreenOf(platform::Scene& scene, const char* screenName) {
    T* screen = scene.GetService<T>();
    if (screen == nullptr) {
        foundation::ReportMissingScreen(scene, screenName);
    }
    return screen;
}

}  // namespace

IRewardedOfferScreen* OfferScreen(platform::Scene& scene) {
    return ScreenOf<IRewardedOfferScreen>(scene, "RewardedOfferUiController");
}

IArrowOverlay* ArrowOverlay(platform::Scene& scene) {
    return ScreenOf<IArrowOverlay>(scene, "ArrowCanvasController");
}

IHoveringNotice* HoveringNotice(platform::Scene& scene) {
    return ScreenOf<IHoveringNotice>(scene, "HoveringTextCanvasController");
}

bool IsPointerOverUi(const platform::Scene& scene) {
    const IPointerOverInterface* pointer = scene.GetService<IPointerOverInterface>();
    return pointer != nullptr && pointer->IsPointerOverUIObject();
}

}  // namespace carlot::economy
