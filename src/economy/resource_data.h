#pragma once

#include "foundation/game_types.h"
#include "foundation/idle_number.h"

namespace carlot::economy {

/* The notice of one balance change: which balance, why, and the amounts after and before. */
struct ResourceData {
    carlot::CurrencyType CurrencyType = carlot::CurrencyType::Cash;
    carlot::SourceType SourceType = carlot::SourceType::Default;
    foundation::IdleNumber CurrentAmount;
    foundation::IdleNumber PreviousAmount;
};

}  // namespace carlot::economy
