/*
 * Keeps a cash label and a booster label in step with the game through listeners that live only
 * while the component is enabled. Awake registers the bar as a scene service and finds its labels,
 * Start writes the opening balance and shows the bar, and from then on the listeners write the
 * labels. OnDisable takes away what OnEnable added, and OnDestroy withdraws the service.
 */
#include "ui/top_bar_ui_controller.h"

#include "economy/currency_manager.h"
#include "foundation/event_system_manager.h"
#include "ui/screen_elements.h"

namespace carlot::ui {

namespace {

// The two booster listeners share one owner, so each has its own tag, and removal must use the tag
// given at registration.
constexpr int kBoosterOnTag = 1;
constexpr int kBoosterOffTag = 2;

void SetLabel(const platform::Handle<MeroTMP>& label, std::string text) {
    if (MeroTMP* l = label.Get()) {
        l->SetText(std::move(text));
    }
}

}  // namespace

void TopBarUiController::Awake() {
    CanvasController::Awake();
    GetScene().Services().Set<gameplay::ITopBar>(this);
    if (!m_cashText) {
        m_cashText = FindElementComponent<MeroTMP>(GetGameObject(), "m_cashText");
    }
    if (!m_boosterText) {
        m_boosterText = FindElementComponent<MeroTMP>(GetGameObject(), "m_boosterText");
    }
}

void TopBarUiController::OnDestroy() {
    // Clears the service only if it still points here, so another bar registered since then stays
    // in place.
    if (GetScene().GetService<gameplay::ITopBar>() == this) {
        GetScene().Services().Set<gameplay::ITopBar>(nullptr);
    }
}

void TopBarUiController::Start() {
    // The listener reports only changes, so the balance already held has to be read once here.
    // Without a currency manager the label keeps its text.
    if (economy::CurrencyManager* currency = economy::CurrencyManager::TryInstance(GetScene())) {
        SetLabel(m_cashText, currency->GetAmount(CurrencyType::Cash).ToString());
    }
    Show({});
}

void TopBarUiController::OnEnable() {
    using foundation::EventId;
    using foundation::EventSystemManager;
    // Removing the same owner and tag first keeps a repeated enable from leaving two
    // registrations.
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::ProfitBoosterActivated, this, kBoosterOnTag);
    EventSystemManager::Of(GetScene())
        .ListenEvent(
            EventId::ProfitBoosterActivated, this,
            [this](const foundation::EventArguments&) { SetLabel(m_boosterText, kBoosterText); },
            kBoosterOnTag);
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::ProfitBoosterDeactivated, this, kBoosterOffTag);
    EventSystemManager::Of(GetScene())
        .ListenEvent(
            EventId::ProfitBoosterDeactivated, this,
            [this](const foundation::EventArguments&) { SetLabel(m_boosterText, ""); },
            kBoosterOffTag);
    if (economy::CurrencyManager* currency = economy::CurrencyManager::TryInstance(GetScene())) {
        // Only the cash balance: a change of another currency must not show its amount as
        // cash.
        currency->AddListener(this, [this](const economy::ResourceData& change) {
            if (change.CurrencyType == CurrencyType::Cash) {
                // CurrentAmount replaces the whole text, so nothing is added up here and the label
                // cannot drift from the balance.
                SetLabel(m_cashText, change.CurrentAmount.ToString());
            }
        });
    }
}

void TopBarUiController::OnDisable() {
    using foundation::EventId;
    using foundation::EventSystemManager;
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::ProfitBoosterActivated, this, kBoosterOnTag);
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::ProfitBoosterDeactivated, this, kBoosterOffTag);
    // The callbacks capture this, so they must not stay registered once the bar is disabled.
    if (economy::CurrencyManager* currency = economy::CurrencyManager::TryInstance(GetScene())) {
        currency->RemoveListener(this);
    }
}

}  // namespace carlot::ui
