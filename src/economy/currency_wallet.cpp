/*
 * Serves the lot's wallet interface by forwarding balance and tip coin calls to the currency
 * manager, and multiplier and tip size to the profit manager. Each call looks the manager up again
 * through a handle, so the wallet can outlast it. Where the manager needed is gone, the caller
 * gets a neutral answer: false, zero, nullptr or a multiplier of 1.
 */
#include "economy/currency_wallet.h"

#include "economy/currency_manager.h"
#include "economy/profit_manager.h"
#include "economy/tip_coin.h"

namespace carlot::economy {
namespace {

/* The profit booster of the balances' game (of the running one when they are gone). */
ProfitManager* ProfitOf(const CurrencyManager* currency) {
    return currency != nullptr ? ProfitManager::Instance(currency->GetScene())
                               : ProfitManager::Instance();
}

}  // namespace

CurrencyWallet::CurrencyWallet(CurrencyManager& currency) : _currency(&currency) {}

bool CurrencyWallet::IsEnough(const foundation::IdleNumber& amount, CurrencyType type) const {
    CurrencyManager* currency = _currency.Get();
    return currency != nullptr && currency->IsEnough(amount, type);
}

foundation::IdleNumber CurrencyWallet::GetAmount(CurrencyType type) const {
    const CurrencyManager* currency = _currency.Get();
    return currency != nullptr ? currency->GetAmount(type) : foundation::IdleNumber();
}

bool CurrencyWallet::ConsumeResource(const foundation::IdleNumber& cost, CurrencyType type,
                                     SourceType source) {
    CurrencyManager* currency = _currency.Get();
    return currency != nullptr && currency->ConsumeResource(cost, type, source);
}

void CurrencyWallet::AddResource(const foundation::IdleNumber& amount, CurrencyType type,
                                 SourceType source) {
    if (CurrencyManager* currency = _currency.Get()) {
        currency->AddResource(amount, type, source);
    }
}

void CurrencyWallet::AddListener(const platform::Object* owner, std::function<void()> onChanged) {
    // An empty callback is dropped here, because calling an empty std::function would throw on the
    // next balance change.
    if (CurrencyManager* currency = _currency.Get(); currency != nullptr && onChanged) {
        // The callback is told neither currency nor amount: it runs for a change of any balance
        // and must read what it needs. The wallet's own tag allows one such listener per owner,
        // and a second call replaces the first.
        currency->AddListener(
            owner, [onChanged = std::move(onChanged)](const ResourceData&) { onChanged(); },
            kListenerTag);
    }
}

void CurrencyWallet::RemoveListener(const platform::Object* owner) {
    if (CurrencyManager* currency = _currency.Get()) {
        // Must use the same tag as AddListener; a listener the owner added directly under another
        // tag stays subscribed.
        currency->RemoveListener(owner, kListenerTag);
    }
}

float CurrencyWallet::GetActiveMultiplier() const {
    ProfitManager* profit = ProfitOf(_currency.Get());
    // A factor of 1 leaves the caller's amount unchanged when there is no booster.
    return profit != nullptr ? profit->GetActiveMultiplier() : 1.0f;
}

bool CurrencyWallet::GetTipChance() {
    CurrencyManager* currency = _currency.Get();
    return currency != nullptr && currency->GetTipChance();
}

foundation::IdleNumber CurrencyWallet::GetCurrentTipAmount() const {
    ProfitManager* profit = ProfitOf(_currency.Get());
    return profit != nullptr ? profit->GetCurrentTipAmount() : foundation::IdleNumber();
}

platform::GameObject* CurrencyWallet::InstantiateTip(const foundation::IdleNumber& value,
                                                     CurrencyType type, SourceType source,
                                                     platform::GameObject* parent,
                                                     const glm::vec3& position) {
    CurrencyManager* currency = _currency.Get();
    TipCoin* coin = currency != nullptr
                        ? currency->InstantiateTip(value, type, source, parent, position)
                        : nullptr;
    // The object returned is the one that holds the TipCoin, which can be a child of the
    // instantiated template and not its root.
    return coin != nullptr ? &coin->GetGameObject() : nullptr;
}

}  // namespace carlot::economy
