#pragma once

#include "ui/mero_tmp.h"
#include "ui/canvas_controller.h"

namespace carlot::ui {

/* The top bar: the cash balance and, while the profit booster runs, its "x2". It shows itself
   at start with the current balance; while enabled it follows every change of the cash balance
   and the booster's start and end. Its layout names the two labels `m_cashText` and
   `m_boosterText`. */
class TopBarUiController : public CanvasController {
public:
    /* The text the booster label reads while the booster runs. */
    static constexpr const char* kBoosterText = "x2";

    platform::Handle<MeroTMP> m_cashText;
    platform::Handle<MeroTMP> m_boosterText;

protected:
    /* Binds the two labels of its layout (kept when set before). */
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace carlot::ui
