/*
 * Handles a tip coin from its template to its removal. The template adds the component and a tap
 * box but no value, so Init has to supply the value before the first press. That press pays
 * through the currency manager, starts the shrink and reports the tip.
 */
#include "economy/tip_coin.h"

#include "clientsystem/lot_feedback.h"
#include "economy/currency_manager.h"
#include "platform/tween.h"
#include "services/halyard_event_manager.h"

namespace carlot::economy {

void TipCoin::Init(const foundation::IdleNumber& value, CurrencyType currencyType,
                   SourceType sourceType) {
    _value = value;
    _currencyType = currencyType;
    _sourceType = sourceType;
}

void TipCoin::OnPointerDown() {
    // The coin stays tappable while it shrinks; it pays once.
    if (_collected || IsDestroyed()) {
        return;
    }
    // Set before the payout, so a further press finds the coin already collected.
    _collected = true;

    if (CurrencyManager* currency = CurrencyManager::Instance(GetScene())) {
        currency->AddResource(_value, _currencyType, _sourceType);
    }
    // The routine destroys the coin only after its wait, so the position can still be read below.
    StartRoutine(Disappear());

    const std::string amount = _value.ToString();
    clientsystem::PlayCoinAnimation(GetScene(), clientsystem::CoinText(amount),
                                    GetGameObject().GetPosition());
    services::HalyardEventManager::Event(services::EventKey::TipCollected,
                                         platform::AnalyticsParameters{{"amount", amount}});
}

platform::Routine TipCoin::Disappear() {
    platform::GameObject* coin = &GetGameObject();
    GetScene()
        .Tweens()
        .To<glm::vec3>([coin]() { return coin->GetLocalScale(); },
                       [coin](glm::vec3 scale) { coin->SetLocalScale(scale); }, glm::vec3(0.0f),
                       kShrinkDuration)
        .SetEase(platform::Ease::InBack)
        .SetLink(coin->Life());
    // The wait matches the tween's length, so the object is removed once it has shrunk to nothing.
    co_await platform::WaitForSeconds{kShrinkDuration};
    GetScene().Destroy(coin);
}

void TipCoin::RegisterTemplate(platform::TemplateRegistry& templates) {
    templates.Register(kTemplateName, [](platform::GameObject& root, const platform::Json&) {
        root.AddComponent<TipCoin>();
        // Generous for a finger: a coin is small on a phone screen.
        auto* tapArea = root.AddComponent<platform::BoxCollider>();
        tapArea->layer = "Tip";
        // Centred 0.6 up with an edge of 1.6, the box spans heights from -0.2 to 1.4 around the
        // root.
        tapArea->center = glm::vec3(0.0f, 0.6f, 0.0f);
        tapArea->size = glm::vec3(1.6f);
    });
}

}  // namespace carlot::economy
