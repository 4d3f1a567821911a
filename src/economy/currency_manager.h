#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "economy/resource_data.h"
#include "foundation/game_types.h"
#include "foundation/idle_number.h"
#include "foundation/pair.h"
#include "foundation/singletons.h"
#include "platform/notification.h"

namespace carlot::economy {

class CurrencyWallet;
class TipCoin;

/* The player's balances: one idle number per currency in the preference store, read from the
   store every time (only a text that differs from the last one read is parsed again), changed only
   by adding and by spending what the balance covers, with a notice to the listeners after every
   change. It also makes tip coins. In Awake it offers itself to the lot as the scene's wallet
   (`clientsystem::IWallet`). */
class CurrencyManager : public foundation::SceneSingleton<CurrencyManager> {
public:
    using Listener = std::function<void(const ResourceData&)>;

    /* Store key of a balance: "resource_amount_" + the currency's name. */
    static constexpr const char* RESOURCE_AMOUNT_KEY_FORMAT = "resource_amount_{0}";

    /* The template the tip coins are made from (a registered scene template holding a
       `TipCoin`). */
    std::string m_tipCoin;
    /* Raised after every change of a balance. */
    platform::Notification<const ResourceData&> OnResourceUpdated;
    /* The icon (sprite name) of each currency. */
    std::vector<foundation::Pair<CurrencyType, std::string>> m_currencyIcons;

    CurrencyManager();
    ~CurrencyManager() override;

    /* Subscribes `listener` under the owner (skipped once the owner is destroyed) and tag;
       a listener already there under the same key is replaced, never doubled. */
    void AddListener(const platform::Object* owner, Listener listener, int tag = 0);
    void AddListener(platform::ListenerKey key, Listener listener);
    void RemoveListener(const platform::Object* owner, int tag = 0);
    void RemoveListener(platform::ListenerKey key);

    /* The stored balance, or the start amount when none is stored. A stored text that is not
       an amount (not the idle-number JSON form, not finite, or below zero) is logged, kept
       under the balance key + "_damaged" and replaced by the start amount. */
    foundation::IdleNumber GetAmount(CurrencyType currencyType) const;
    /* Balance + amount, stored, then the notice. A change that would leave the balance below
       zero or not a number changes nothing (logged as an error). */
    void AddResource(const foundation::IdleNumber& amount, CurrencyType currencyType,
                     SourceType sourceType);
    /* Takes `cost` when the balance covers it: stored, notice, true. Otherwise (or for a cost
       that is below zero or not a number) nothing changes, nobody hears of it, false. */
    bool ConsumeResource(const foundation::IdleNumber& cost, CurrencyType currencyType,
                         SourceType sourceType);
    /* Whether the balance covers `amount` (never for an amount that is not a number). */
    bool IsEnough(const foundation::IdleNumber& amount, CurrencyType currencyType) const;
    /* Spends the whole balance with the source `Reset`: it becomes zero and listeners hear. */
    void ResetResource(CurrencyType currencyType);
    /* The icon of the first pair of that currency, or none. */
    std::optional<std::string> GetCurrencyIcon(CurrencyType currencyType) const;

    /* Whether a finished service drops a tip: never on the first level, otherwise with the
       remote `tip_chance` percentage (a draw of the game-state random numbers). */
    bool GetTipChance();
    /* A coin of `value` under `parent` at the world `position`; nullptr when there is no coin
       template (or it holds no coin). */
    TipCoin* InstantiateTip(const foundation::IdleNumber& value, CurrencyType currencyType,
                            SourceType sourceType, platform::GameObject* parent,
                            const glm::vec3& position);

    /* "resource_amount_Gem", "resource_amount_Cash", "resource_amount_Gold" (the number for a
       value without a name). */
    static std::string ResourceKey(CurrencyType currencyType);
    /* Gem 100, Cash 6, Gold 6. Throws std::invalid_argument naming "currencyType" for any
       other value. */
    static foundation::IdleNumber StartAmount(CurrencyType currencyType);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Notify(CurrencyType currencyType, SourceType sourceType,
                const foundation::IdleNumber& current, const foundation::IdleNumber& previous);

    /* The amount read last from a balance text: a text equal to it is not parsed again. */
    struct ParsedBalance {
        CurrencyType type;
        std::string text;
        foundation::IdleNumber amount;
    };
    /* The stored balance text's amount, parsed once per distinct text; none when damaged. */
    std::optional<foundation::IdleNumber> ParseStored(CurrencyType currencyType,
                                                      const std::string& text) const;

    std::unique_ptr<CurrencyWallet> _wallet;
    mutable std::vector<ParsedBalance> _parsed;
};

}  // namespace carlot::economy
