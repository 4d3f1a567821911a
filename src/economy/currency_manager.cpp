/*
 * Keeps the player's balances as JSON text in the preference store and changes them there. Adding
 * and spending both read the balance, check the result, store it and only then notify, so a
 * listener that reads the balance finds the new one. Reads pass through a small cache of parsed
 * texts, but the store stays the authority. A damaged text is set aside when it is read. The
 * manager also owns the wallet it offers to the scene and withdraws it when destroyed.
 */
#include "economy/currency_manager.h"

#include <algorithm>
#include <stdexcept>

#include "economy/currency_wallet.h"
#include "economy/current_run_info.h"
#include "economy/tip_coin.h"
#include "foundation/mero_pref_adapter.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "remote/remote_config_manager.h"

namespace carlot::economy {

using foundation::IdleNumber;
using foundation::MeroPrefAdapter;

namespace {

/* The amount a stored balance text holds: the idle-number JSON form with a number mantissa and
   an integer exponent, finite and not below zero; nothing for anything else. */
std::optional<IdleNumber> ParseBalance(const std::string& text) {
    // The field types are checked before the conversion, so it only sees a complete object. A
    // mantissa of 6.0 with exponent 0 passes; an exponent of 0.5 or one written as a string does
    // not.
    const std::optional<platform::Json> json = platform::ParseJson(text);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    const auto value = json->find("m_value");
    const auto exponent = json->find("m_exponent");
    if (value == json->end() || !value->is_number() || exponent == json->end() ||
        !exponent->is_number_integer()) {
        return std::nullopt;
    }
    const IdleNumber amount = json->get<IdleNumber>();
    if (!amount.IsValid() || amount.IsNegative()) {
        return std::nullopt;
    }
    return amount;
}

/* Moves a damaged balance out of the way, under a key that no earlier one uses. */
void KeepDamagedBalance(foundation::GamePrefs& prefs, const std::string& key) {
    // The text is read first because the log below still needs it after the value has been moved.
    const std::string text = prefs.ValueText(key);
    const std::string aside = prefs.KeepAside(key);
    platform::Log::Error(platform::FormatText(
        "The stored balance {0} is not an amount ({1}); it is kept as {2} and the start amount "
        "is used.",
        {key, text, aside}));
}

}  // namespace

CurrencyManager::CurrencyManager() : m_tipCoin(TipCoin::kTemplateName) {}

// Defined here, where CurrencyWallet is a complete type: the header only declares it, and the
// unique_ptr cannot delete an incomplete type.
CurrencyManager::~CurrencyManager() = default;

void CurrencyManager::Awake() {
    _wallet = std::make_unique<CurrencyWallet>(*this);
    // The scene gets a bare pointer while this manager keeps ownership, so the service must be
    // withdrawn before the wallet dies.
    GetScene().Services().Set<clientsystem::IWallet>(_wallet.get());
}

void CurrencyManager::OnDestroy() {
    // A wallet that someone else registered in the meantime is left in place.
    if (GetScene().GetService<clientsystem::IWallet>() == _wallet.get()) {
        GetScene().Services().Set<clientsystem::IWallet>(nullptr);
    }
}

void CurrencyManager::AddListener(const platform::Object* owner, Listener listener, int tag) {
    if (owner == nullptr) {
        platform::Log::Error("A balance listener needs an owner; it was not added.");
        return;
    }
    OnResourceUpdated.Remove(owner, tag);
    OnResourceUpdated.Add(owner, std::move(listener), tag);
}

void CurrencyManager::AddListener(platform::ListenerKey key, Listener listener) {
    OnResourceUpdated.Remove(key);
    OnResourceUpdated.Add(key, std::move(listener));
}

void CurrencyManager::RemoveListener(const platform::Object* owner, int tag) {
    OnResourceUpdated.Remove(owner, tag);
}

void CurrencyManager::RemoveListener(platform::ListenerKey key) {
    OnResourceUpdated.Remove(key);
}

std::string CurrencyManager::ResourceKey(CurrencyType currencyType) {
    std::string name(EnumName(currencyType));
    // Without the number, all unnamed values would share one key.
    if (name.empty()) {
        name = std::to_string(static_cast<int>(currencyType));
    }
    return platform::FormatText(RESOURCE_AMOUNT_KEY_FORMAT, {name});
}

IdleNumber CurrencyManager::StartAmount(CurrencyType currencyType) {
    switch (currencyType) {
        case CurrencyType::Gem:
            return IdleNumber(100.0);
        case CurrencyType::Cash:
            return IdleNumber(6.0);
        case CurrencyType::Gold:
            return IdleNumber(6.0);
    }
    // GetAmount passes this exception on when such a currency has no readable balance, and so do
    // the methods that read the balance through it.
    throw std::invalid_argument("currencyType: no start amount for currency " +
                                std::to_string(static_cast<int>(currencyType)));
}

IdleNumber CurrencyManager::GetAmount(CurrencyType currencyType) const {
    const std::string key = ResourceKey(currencyType);
    foundation::GamePrefs& prefs = MeroPrefAdapter::Of(GetScene());
    const std::string text = prefs.GetString(key);
    // An empty text is no balance yet, unless the key holds a value of another type.
    if (text.empty() && !prefs.HasKey(key)) {
        return StartAmount(currencyType);
    }
    if (const std::optional<IdleNumber> stored = ParseStored(currencyType, text)) {
        return *stored;
    }
    // The start amount is only returned here; it reaches the store as part of the next accepted
    // add or spend.
    KeepDamagedBalance(prefs, key);
    return StartAmount(currencyType);
}

// Holds one entry per currency and trusts it only while its text equals the stored one, so a
// balance written by other code is noticed too. Reading an unchanged balance twice parses it once;
// after a spend the text differs and the entry is overwritten. The cache is mutable, so this const
// method still changes the object.
std::optional<IdleNumber> CurrencyManager::ParseStored(CurrencyType currencyType,
                                                       const std::string& text) const {
    auto parsed =
        std::find_if(_parsed.begin(), _parsed.end(),
                     [currencyType](const ParsedBalance& p) { return p.type == currencyType; });
    if (parsed != _parsed.end() && parsed->text == text) {
        return parsed->amount;
    }
    const std::optional<IdleNumber> amount = ParseBalance(text);
    // A failed parse is not cached. An older entry may stay, since it can only match its own text.
    if (!amount) {
        return std::nullopt;
    }
    if (parsed == _parsed.end()) {
        _parsed.push_back({currencyType, text, *amount});
    } else {
        parsed->text = text;
        parsed->amount = *amount;
    }
    return amount;
}

// The amount may be negative as long as the result is not: from a balance of 6, adding -4 stores
// 2, while adding -10 is refused and leaves 6. Adding zero still writes the store and notifies.
void CurrencyManager::AddResource(const IdleNumber& amount, CurrencyType currencyType,
                                  SourceType sourceType) {
    const IdleNumber previous = GetAmount(currencyType);
    const IdleNumber current = previous + amount;
    if (!amount.IsValid() || !current.IsValid() || current.IsNegative()) {
        platform::Log::Error(platform::FormatText(
            "Adding {0} to the {1} balance {2} is refused: the balance cannot be {3}.",
            {foundation::ToDebugText(amount), EnumName(currencyType),
             foundation::ToDebugText(previous), foundation::ToDebugText(current)}));
        return;
    }
    MeroPrefAdapter::Of(GetScene()).SetJson(ResourceKey(currencyType), current);
    Notify(currencyType, sourceType, current, previous);
}

bool CurrencyManager::ConsumeResource(const IdleNumber& cost, CurrencyType currencyType,
                                      SourceType sourceType) {
    if (!cost.IsValid() || cost.IsNegative()) {
        platform::Log::Error(
            platform::FormatText("A spend of {0} from the {1} balance is refused.",
                                 {foundation::ToDebugText(cost), EnumName(currencyType)}));
        return false;
    }
    const IdleNumber previous = GetAmount(currencyType);
    // A cost equal to the balance is covered, so spending 6 of 6 stores zero. A cost of zero also
    // succeeds and still raises the notice.
    if (previous < cost) {
        return false;
    }
    IdleNumber current = previous - cost;
    if (current.IsNegative()) {
        current = IdleNumber();  // a covered spend leaves at worst nothing, never a debt
    }
    MeroPrefAdapter::Of(GetScene()).SetJson(ResourceKey(currencyType), current);
    Notify(currencyType, sourceType, current, previous);
    return true;
}

bool CurrencyManager::IsEnough(const IdleNumber& amount, CurrencyType currencyType) const {
    return amount.IsValid() && GetAmount(currencyType) >= amount;
}

// The zero is stored as a balance, so a Cash balance reads 0 afterwards and does not return to its
// start amount of 6. A balance that is already zero raises the notice again.
void CurrencyManager::ResetResource(CurrencyType currencyType) {
    ConsumeResource(GetAmount(currencyType), currencyType, SourceType::Reset);
}

std::optional<std::string> CurrencyManager::GetCurrencyIcon(CurrencyType currencyType) const {
    for (const auto& icon : m_currencyIcons) {
        if (icon.Key == currencyType) {
            return icon.Value;
        }
    }
    return std::nullopt;
}

bool CurrencyManager::GetTipChance() {
    // The first level returns before the draw, so it takes no number from the shared random
    // sequence.
    if (CurrentRunInfo(GetScene()).GetLevelIndex() == 0) {
        return false;
    }
    // With a `tip_chance` of 30, draws from 0 to 29 drop a tip and higher ones do not; with 0 no
    // draw can succeed.
    const int draw = GetScene().GetRandom().Range(0, 100);
    return draw <
           remote::RemoteConfigManager::Instance(GetScene())->GetInt(remote::RemoteKey::tip_chance);
}

TipCoin* CurrencyManager::InstantiateTip(const IdleNumber& value, CurrencyType currencyType,
                                         SourceType sourceType, platform::GameObject* parent,
                                         const glm::vec3& position) {
    platform::Scene& scene = GetScene();
    // A missing template is passed over silently, whereas one without a TipCoin is logged below.
    if (m_tipCoin.empty() || !scene.Templates().Has(m_tipCoin)) {
        return nullptr;
    }
    platform::GameObject* object =
        scene.Instantiate(m_tipCoin, parent, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    TipCoin* coin = object != nullptr ? object->GetComponentInChildren<TipCoin>(true) : nullptr;
    if (coin == nullptr) {
        if (object != nullptr) {
            platform::Log::Error("The tip coin template " + m_tipCoin + " holds no TipCoin.");
            // Removes the object just made, which would otherwise stay in the scene with nobody
            // holding it.
            scene.Destroy(object);
        }
        return nullptr;
    }
    // The coin gets its value, currency and source before the caller sees it.
    coin->Init(value, currencyType, sourceType);
    return coin;
}

void CurrencyManager::Notify(CurrencyType currencyType, SourceType sourceType,
                             const IdleNumber& current, const IdleNumber& previous) {
    // Spares building the notice data when nobody listens.
    if (OnResourceUpdated.Empty()) {
        return;
    }
    OnResourceUpdated.Raise(ResourceData{currencyType, sourceType, current, previous});
}

}  // namespace carlot::economy
