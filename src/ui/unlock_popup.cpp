/*
 * Shows a station's unlock price and turns a button press into a payment followed by the unlock.
 * Init fills the popup and subscribes to balance changes, and each cash change runs Init again for
 * the same station. Disabling the popup ends that subscription, so it needs a new Init to follow
 * the balance again.
 */
#include "ui/unlock_popup.h"

#include "clientsystem/station_contracts.h"
#include "economy/currency_manager.h"
#include "ui/game_colors.h"
#include "ui/screen_elements.h"
#include "ui/upgrade_popup.h"

namespace carlot::ui {

void UnlockPopup::Awake() {
    const platform::GameObject& root = GetGameObject();
    // A field that is already set is kept; the search by name only fills empty ones.
    if (!m_unlockButton) {
        m_unlockButton = FindElementComponent<MeroButton>(root, "m_unlockButton");
    }
    if (!m_unlockCostText) {
        m_unlockCostText = FindElementComponent<MeroTMP>(root, "m_unlockCostText");
    }
    if (!m_unlockButtonImage) {
        if (MeroButton* button = m_unlockButton.Get()) {
            // Taken from the button's object, so the button must be looked up first.
            m_unlockButtonImage = button->GetGameObject().GetComponent<platform::ui::Image>();
        }
    }
}

clientsystem::ILockable* UnlockPopup::Lockable() const {
    return _lockable.Get();
}

void UnlockPopup::Init(clientsystem::ILockable* lockable) {
    // 1. Remember the station (and notice when it is gone).
    _lockable.Set(lockable);
    // Null leaves the old texts in place, but a press or a cash change then finds no station and
    // does nothing.
    if (lockable == nullptr) {
        return;
    }
    // 2. The price.
    if (MeroTMP* cost = m_unlockCostText.Get()) {
        cost->SetText(UpgradePopup::CostText(lockable->GetUnlockCost().ToString()));
    }
    // 3. Active once the balance covers it.
    if (platform::ui::Image* image = m_unlockButtonImage.Get()) {
        // Only the colour changes; the button still takes presses, and the payment decides whether
        // they count.
        image->SetColor(lockable->IsUnLockable() ? GameColors::ButtonActive
                                                 : GameColors::ButtonPassive);
    }
    // 4. The button unlocks (the button sound plays before).
    if (MeroButton* button = m_unlockButton.Get()) {
        button->AddListener(
            [this, life = Life()] {
                // The life token tells whether the popup still exists before `this` is used.
                if (!life.expired()) {
                    Unlock();
                }
            },
            true, false);
    }
    // 5. Refreshed by cash changes only.
    if (economy::CurrencyManager* currency = economy::CurrencyManager::TryInstance(GetScene())) {
        // Init is run again by this very listener, so without the removal each cash change would
        // add another one.
        currency->RemoveListener(this);
        currency->AddListener(this, [this](const economy::ResourceData& change) {
            if (change.CurrencyType == CurrencyType::Cash) {
                if (clientsystem::ILockable* shown = Lockable()) {
                    Init(shown);
                }
            }
        });
    }
}

void UnlockPopup::Unlock() {
    clientsystem::ILockable* lockable = Lockable();
    economy::CurrencyManager* currency = economy::CurrencyManager::TryInstance(GetScene());
    // The null checks come first, so nothing is charged without a station to unlock, and a refused
    // payment ends here.
    if (lockable == nullptr || currency == nullptr ||
        !currency->ConsumeResource(lockable->GetUnlockCost(), CurrencyType::Cash,
                                   SourceType::Unlock)) {
        return;
    }
    lockable->Unlock();
    // Closed without the interstitial pacing of HidePopups.
    GetGameObject().SetActive(false);
}

void UnlockPopup::OnDisable() {
    if (economy::CurrencyManager* currency = economy::CurrencyManager::TryInstance(GetScene())) {
        currency->RemoveListener(this);
    }
}

}  // namespace carlot::ui
