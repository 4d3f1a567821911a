#pragma once

#include "platform/ui/geometry.h"

namespace carlot::ui {

/* The tints every screen gives its buttons: available (active) and not available (passive). */
struct GameColors {
    static constexpr platform::ui::Color ButtonActive{0.34f, 0.49f, 1.0f, 1.0f};
    static constexpr platform::ui::Color ButtonPassive{0.63f, 0.66f, 0.70f, 0.5f};
};

}  // namespace carlot::ui
