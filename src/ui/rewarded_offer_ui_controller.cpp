/*
 * Presents one offer screen in two forms, one that can be closed and one with the free button
 * instead. Show and ShowFree set the buttons for their form and then share ShowOffer, which stores
 * the offer, wires the claim button, fills in the texts and opens the canvas. Awake binds the
 * elements and registers the screen as the scene's rewarded offer service.
 */
#include "ui/rewarded_offer_ui_controller.h"

#include "economy/offer_base_so.h"
#include "ui/screen_elements.h"

namespace carlot::ui {

void RewardedOfferUiController::Awake() {
    CanvasController::Awake();
    GetScene().Services().Set<economy::IRewardedOfferScreen>(this);
    const platform::GameObject& root = GetGameObject();
    // The names must match the elements of the layout, since they are what ties each member to its
    // element.
    BindElement(m_closeButton, root, "m_closeButton");
    BindElement(m_claimButton, root, "m_claimButton");
    BindElement(m_offer, root, "m_offer");
    BindElement(m_descriptionText, root, "m_descriptionText");
    BindElement(m_titleText, root, "m_titleText");
    BindElement(m_offerImage, root, "m_offerImage");
    BindElement(m_freeButton, root, "m_freeButton");
}

void RewardedOfferUiController::OnDestroy() {
    // Withdraws the registration only if it is still this screen's.
    if (GetScene().GetService<economy::IRewardedOfferScreen>() == this) {
        GetScene().Services().Set<economy::IRewardedOfferScreen>(nullptr);
    }
}

void RewardedOfferUiController::Show(const foundation::IdleNumber& offer,
                                     const economy::OfferInfoSo* info,
                                     std::function<void()> onClaim,
                                     std::function<void()> onComplete) {
    // Both forms use the same elements, so each one sets both buttons and undoes what the other
    // left behind.
    SetShown(m_freeButton, false);
    if (MeroButton* close = m_closeButton.Get()) {
        close->GetGameObject().SetActive(true);
        close->AddListener([this] { Hide(); }, true);
    }
    ShowOffer(offer, info, std::move(onClaim), std::move(onComplete));
}

void RewardedOfferUiController::ShowFree(const foundation::IdleNumber& offer,
                                         const economy::OfferInfoSo* info,
                                         std::function<void()> onClaim,
                                         std::function<void()> onComplete) {
    // The free form takes the close button away, so the player cannot dismiss it there.
    if (MeroButton* close = m_closeButton.Get()) {
        close->GetGameObject().SetActive(false);
    }
    SetShown(m_freeButton, true);
    ShowOffer(offer, info, std::move(onClaim), std::move(onComplete));
}

void RewardedOfferUiController::ShowOffer(const foundation::IdleNumber& offer,
                                          const economy::OfferInfoSo* info,
                                          std::function<void()> onClaim,
                                          std::function<void()> onComplete) {
    _offer = offer;
    // Copied, because the parameter is still needed for the base class call at the end.
    _completeAction = onComplete;
    if (MeroButton* claim = m_claimButton.Get()) {
        // The button's own click sound plays before the claim.
        claim->AddListener(std::move(onClaim), true);
    }
    SetLabel(m_offer, kCoinSpriteTag + offer.ToString());
    // Without info the amount and the claim are still set, while the title, description and
    // picture stay as they were.
    if (info != nullptr) {
        SetLabel(m_descriptionText, info->m_description);
        SetLabel(m_titleText, info->m_title);
        // An empty icon name keeps the picture already there.
        if (platform::ui::Image* image = m_offerImage.Get();
            image != nullptr && !info->m_icon.empty()) {
            image->SetSprite(info->m_icon);
        }
    }
    CanvasController::Show(std::move(onComplete));
}

void RewardedOfferUiController::Hide() {
    if (MeroButton* close = m_closeButton.Get()) {
        // Show adds a close listener on each opening, so the old one is cleared here before the
        // next.
        close->RemoveAllListeners();
    }
    // Tested first, because calling an empty std::function throws. It runs before the base class
    // hides the canvas.
    if (_completeAction) {
        _completeAction();
    }
    CanvasController::Hide();
}

}  // namespace carlot::ui
