#pragma once

#include <functional>
#include <string>

#include "foundation/idle_number.h"

namespace carlot::platform {
class GameObject;
class Scene;
}  // namespace carlot::platform

namespace carlot::economy {

class OfferInfoSo;

/* The interface-layer pieces the economy drives. Each is a scene service of its contract type,
   registered by the screen that serves it (`scene.Services().Set<IRewardedOfferScreen>(this)`);
   a scene without one (headless runs) goes on without it, and the missing screen is reported
   once through the screen registry. */

/* The investor's offer screen (`RewardedOfferUiController`). `onClaim` is the claim button;
   `onComplete` runs when the screen closes. */
class IRewardedOfferScreen {
public:
    virtual ~IRewardedOfferScreen() = default;
    virtual void Show(const foundation::IdleNumber& offer, const OfferInfoSo* info,
                      std::function<void()> onClaim, std::function<void()> onComplete) = 0;
    /* The free offer: claimed without an advert. */
    virtual void ShowFree(const foundation::IdleNumber& offer, const OfferInfoSo* info,
                          std::function<void()> onClaim, std::function<void()> onComplete) = 0;
    virtual void Hide() = 0;
};

/* The arrow overlay (`ArrowCanvasController`): an arrow points at each added target (the
   object the arrow aims at) until it is removed. Adding a target twice keeps one arrow. */
class IArrowOverlay {
public:
    virtual ~IArrowOverlay() = default;
    virtual void AddArrow(const platform::GameObject& target) = 0;
    virtual void RemoveArrow(const platform::GameObject& target) = 0;
};

/* The floating notice text (`HoveringTextCanvasController`). */
class IHoveringNotice {
public:
    virtual ~IHoveringNotice() = default;
    virtual void PlayAnimation(const std::string& text) = 0;
};

/* Whether the pointer is over an interface element (`UiManager.IsPointerOverUIObject`);
   the scene's service, else false. */
class IPointerOverInterface {
public:
    virtual ~IPointerOverInterface() = default;
    virtual bool IsPointerOverUIObject() const = 0;
};

/* The scene's service of that contract; nullptr (reported once as a missing screen) when
   there is none. */
IRewardedOfferScreen* OfferScreen(platform::Scene& scene);
IArrowOverlay* ArrowOverlay(platform::Scene& scene);
IHoveringNotice* HoveringNotice(platform::Scene& scene);
bool IsPointerOverUi(const platform::Scene& scene);

}  // namespace carlot::economy
