#pragma once

#include "foundation/game_types.h"
#include "foundation/idle_number.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace carlot::economy {

/* A tip coin lying in the lot: a press collects it once (pays its value, shrinks away, shows
   the rising money text and reports the tip). */
class TipCoin : public platform::Component, public platform::IWorldPointerHandler {
public:
    /* The name of the coin template `RegisterTemplate` adds. */
    static constexpr const char* kTemplateName = "TipCoin";
    /* Seconds the coin takes to shrink away. */
    static constexpr float kShrinkDuration = 0.15f;

    void Init(const foundation::IdleNumber& value, CurrencyType currencyType,
              SourceType sourceType);

    /* The input layer's press on the coin: the first one collects it, later ones do nothing. */
    void OnPointerDown() override;
    /* A release means nothing to a coin. */
    void OnPointerUp() override {}

    const foundation::IdleNumber& Value() const { return _value; }
    CurrencyType GetCurrencyType() const { return _currencyType; }
    SourceType GetSourceType() const { return _sourceType; }
    bool IsCollected() const { return _collected; }

    /* Registers the coin template (an object with a `TipCoin` and its tap box) under
       `kTemplateName`. */
    static void RegisterTemplate(platform::TemplateRegistry& templates);

private:
    platform::Routine Disappear();

    SourceType _sourceType = SourceType::Tip;
    foundation::IdleNumber _value;
    CurrencyType _currencyType = CurrencyType::Cash;
    bool _collected = false;
};

}  // namespace carlot::economy
