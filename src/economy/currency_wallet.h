#pragma once

#include "clientsystem/lot_services.h"
#include "platform/object.h"

namespace carlot::economy {

class CurrencyManager;

/* The lot's wallet served by the economy: balances and tip coins of the currency manager, the
   multiplier and tip size of the profit booster. While its currency manager is gone it acts as
   the null wallet (nothing paid, nothing affordable, no tips). */
class CurrencyWallet final : public clientsystem::IWallet {
public:
    /* The tag the wallet's listeners carry in the currency manager's notice. */
    static constexpr int kListenerTag = 0x5741;

    explicit CurrencyWallet(CurrencyManager& currency);

    bool IsEnough(const foundation::IdleNumber& amount, CurrencyType type) const override;
    foundation::IdleNumber GetAmount(CurrencyType type) const override;
    bool ConsumeResource(const foundation::IdleNumber& cost, CurrencyType type,
                         SourceType source) override;
    void AddResource(const foundation::IdleNumber& amount, CurrencyType type,
                     SourceType source) override;
    void AddListener(const platform::Object* owner, std::function<void()> onChanged) override;
    void RemoveListener(const platform::Object* owner) override;
    float GetActiveMultiplier() const override;
    bool GetTipChance() override;
    foundation::IdleNumber GetCurrentTipAmount() const override;
    platform::GameObject* InstantiateTip(const foundation::IdleNumber& value, CurrencyType type,
                                         SourceType source, platform::GameObject* parent,
                                         const glm::vec3& position) override;

private:
    platform::Handle<CurrencyManager> _currency;
};

}  // namespace carlot::economy
