#pragma once

#include "economy/economy_ui.h"
#include "platform/ui/graphic.h"
#include "ui/canvas_controller.h"
#include "ui/mero_button.h"
#include "ui/mero_tmp.h"

namespace carlot::ui {

/* The investor's offer: its amount, picture and texts, a claim button and, unless the offer
   is free (which cannot be refused), a close button. It is the scene's
   `economy::IRewardedOfferScreen`. */
class RewardedOfferUiController : public CanvasController, public economy::IRewardedOfferScreen {
public:
    platform::Handle<MeroButton> m_closeButton;
    platform::Handle<MeroButton> m_claimButton;
    platform::Handle<MeroTMP> m_offer;
    platform::Handle<MeroTMP> m_descriptionText;
    platform::Handle<MeroTMP> m_titleText;
    platform::Handle<platform::ui::Image> m_offerImage;
    platform::Handle<platform::GameObject> m_freeButton;

    using CanvasController::Show;
    void Show(const foundation::IdleNumber& offer, const economy::OfferInfoSo* info,
              std::function<void()> onClaim, std::function<void()> onComplete) override;
    void ShowFree(const foundation::IdleNumber& offer, const economy::OfferInfoSo* info,
                  std::function<void()> onClaim, std::function<void()> onComplete) override;
    void Hide() override;
    const foundation::IdleNumber& Offer() const { return _offer; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowOffer(const foundation::IdleNumber& offer, const economy::OfferInfoSo* info,
                   std::function<void()> onClaim, std::function<void()> onComplete);

    std::function<void()> _completeAction;
    foundation::IdleNumber _offer;
};

}  // namespace carlot::ui
