/*
 * Places the upgrade and unlock popups over their stations and keeps at most one of them open.
 * Showing one stores its world anchor, closes both, then activates, moves and fills the wanted
 * one; LateUpdate projects the stored anchor again so that the popup follows the camera. Positions
 * pass through GetScreenSafePosition(), which depends on the bounds and scale that UpdateBounds()
 * derives from the screen size.
 */
#include "ui/station_popup_ui_controller.h"

#include <algorithm>

#include "economy/interstitial_helper.h"
#include "foundation/event_system_manager.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "ui/lot_view.h"
#include "ui/screen_elements.h"
#include "ui/unlock_popup.h"
#include "ui/upgrade_button.h"
#include "ui/upgrade_popup.h"

namespace carlot::ui {

namespace {

void MoveTo(platform::Component* popup, const glm::vec3& screen) {
    if (popup == nullptr) {
        return;
    }
    if (auto* rect = popup->GetGameObject().GetComponent<platform::ui::RectTransform>()) {
        rect->SetPosition(screen);
    }
}

bool IsOpen(const platform::Component* popup) {
    return popup != nullptr && popup->GetGameObject().IsActiveSelf();
}

}  // namespace

void StationPopupUiController::Awake() {
    CanvasController::Awake();
    // The popups' behaviour on their layout's elements (kept when set before).
    platform::GameObject& root = GetGameObject();
    if (!m_upgradePopUp) {
        if (platform::GameObject* popup = FindElement(root, "m_upgradePopUp")) {
            // An UpgradeButton already on the element keeps its own fields; only one added here
            // gets its image and content from the layout.
            if (platform::GameObject* button = FindElement(*popup, "m_upgradeButton");
                button != nullptr && button->GetComponent<UpgradeButton>() == nullptr) {
                auto* upgrade = button->AddComponent<UpgradeButton>();
                upgrade->m_image = button->GetComponent<platform::ui::Image>();
                upgrade->m_buttonChildren =
                    FindElementComponent<platform::ui::RectTransform>(*button, "Content");
            }
            m_upgradePopUp = popup->GetComponent<UpgradePopup>();
            if (!m_upgradePopUp) {
                m_upgradePopUp = popup->AddComponent<UpgradePopup>();
            }
        }
    }
    if (!m_unlockPopup) {
        if (platform::GameObject* popup = FindElement(root, "m_unlockPopup")) {
            m_unlockPopup = popup->GetComponent<UnlockPopup>();
            if (!m_unlockPopup) {
                m_unlockPopup = popup->AddComponent<UnlockPopup>();
            }
        }
    }
}

void StationPopupUiController::Start() {
    // 1. The popup's size, once.
    if (UpgradePopup* popup = m_upgradePopUp.Get()) {
        // Without a RectTransform the size stays zero, and so does the side margin that
        // UpdateBounds() computes from it. This has to come before the bounds below.
        if (auto* rect = popup->GetGameObject().GetComponent<platform::ui::RectTransform>()) {
            _upgradePopUpSize = rect->Size();
        }
    }
    // 2. The end of a level closes the popups.
    foundation::EventSystemManager::Of(GetScene())
        .RemoveListener(foundation::EventId::LevelCompleted, this);
    foundation::EventSystemManager::Of(GetScene())
        .ListenEvent(foundation::EventId::LevelCompleted, this,
                     [this](const foundation::EventArguments&) { HidePopups(); });
    // 3.-4. The bounds.
    UpdateBounds();
}

void StationPopupUiController::OnDestroy() {
    // The listener captures this, so it must not outlive the controller.
    foundation::EventSystemManager::Of(GetScene())
        .RemoveListener(foundation::EventId::LevelCompleted, this);
}

void StationPopupUiController::UpdateBounds() {
    platform::ui::ScreenSize screen;
    if (const auto* system = GetScene().GetService<platform::ui::UiSystem>()) {
        screen = system->Screen();
    }
    _boundsScreen = {screen.width, screen.height};
    const float width = static_cast<float>(screen.width);
    _interfaceScale = width / 1080.0f;
    // Half the popup's width, scaled to the screen, plus a tenth. A popup 600 wide on a screen
    // 1440 wide gives 600 * 0.5 * 1.333 * 1.1 = 440, so x may run from 440 to 1000.
    const float margin = _upgradePopUpSize.x * 0.5f * (width / 1080.0f) * 1.1f;
    _xBound = {margin, width - margin};
    _yBound = {0.0f, static_cast<float>(screen.height)};
}

glm::vec3 StationPopupUiController::GetScreenSafePosition(const glm::vec3& worldPosition) const {
    // When the anchor has no projection, zero stands in for it and the popup lands at the scaled
    // offset, held inside the bounds.
    const glm::vec3 projected =
        WorldToScreenPoint(GetScene(), worldPosition).value_or(glm::vec3(0));
    const glm::vec3 offset = m_offset * _interfaceScale;
    // std::clamp requires its lower limit not to exceed the upper one. On a screen 1080 wide a
    // margin of 600 would give limits 600 and 480; std::max raises the second to 600, which pins x
    // there. With the default offset on a 1080 by 1920 screen, a projected y of 1500 becomes 2100
    // and is held at 1920.
    return {std::clamp(projected.x + offset.x, _xBound.x, std::max(_xBound.x, _xBound.y)),
            std::clamp(projected.y + offset.y, _yBound.x, std::max(_yBound.x, _yBound.y)),
            projected.z + offset.z};
}

template <class Popup, class Station>
void StationPopupUiController::ShowPopup(Popup* popup, Station* station, glm::vec3& anchor,
                                         const glm::vec3& worldPosition) {
    // 1. The anchor; 2. both closed (and the pacing asked); 3. open over it; 4. filled.
    anchor = worldPosition;
    // Has to precede the activation below, which it would otherwise undo. It also runs when the
    // wanted popup is missing, so that call ends with both closed.
    HidePopups();
    if (popup != nullptr) {
        popup->GetGameObject().SetActive(true);
        MoveTo(popup, GetScreenSafePosition(anchor));
        popup->Init(station);
    }
}

void StationPopupUiController::ShowUpgradePopup(clientsystem::IUpgradable* upgradable,
                                                const glm::vec3& worldPosition) {
    ShowPopup(m_upgradePopUp.Get(), upgradable, _upgradePopupPosition, worldPosition);
}

void StationPopupUiController::ShowUnlockPopup(clientsystem::ILockable* lockable,
                                               const glm::vec3& worldPosition) {
    ShowPopup(m_unlockPopup.Get(), lockable, _unlockPopupPosition, worldPosition);
}

void StationPopupUiController::HidePopups() {
    if (UpgradePopup* popup = m_upgradePopUp.Get()) {
        popup->GetGameObject().SetActive(false);
    }
    if (UnlockPopup* popup = m_unlockPopup.Get()) {
        popup->GetGameObject().SetActive(false);
    }
    // Asked on each call, even if no popup was open, so opening a popup passes through here as
    // well.
    if (economy::InterstitialHelper* pacing =
            economy::InterstitialHelper::TryInstance(GetScene())) {
        pacing->TriggerInter();
    }
}

void StationPopupUiController::LateUpdate() {
    // Compares the screen with the size the bounds were made for, so they are rebuilt only after a
    // change, and before the popup is moved in this same frame.
    if (const auto* system = GetScene().GetService<platform::ui::UiSystem>();
        system != nullptr &&
        glm::ivec2(system->Screen().width, system->Screen().height) != _boundsScreen) {
        UpdateBounds();
    }
    // The open popup follows its station as the camera moves.
    if (UpgradePopup* popup = m_upgradePopUp.Get(); IsOpen(popup)) {
        MoveTo(popup, GetScreenSafePosition(_upgradePopupPosition));
    } else if (UnlockPopup* unlock = m_unlockPopup.Get(); IsOpen(unlock)) {
        MoveTo(unlock, GetScreenSafePosition(_unlockPopupPosition));
    }
}

}  // namespace carlot::ui
