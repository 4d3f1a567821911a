#pragma once

#include "gameplay/screens.h"
#include "ui/canvas_controller.h"
#include "ui/mero_tmp.h"

namespace carlot::ui {

/* The top bar: the cash balance and, while the profit booster runs, its "x2". It shows itself
   at start with the current balance; while enabled it follows every change of the cash balance
   and the booster's start and end. Its layout names the two labels `m_cashText` and
   `m_boosterText`. It is the scene's `gameplay::ITopBar`. */
class TopBarUiController : public CanvasController, public gameplay::ITopBar {
public:
    /* The text the booster label reads while the booster runs. */
    static constexpr const char* kBoosterText = "x2";

    platform::Handle<MeroTMP> m_cashText;
    platform::Handle<MeroTMP> m_boosterText;

    void Show(std::function<void()> onComplete) override {
        CanvasController::Show(std::move(onComplete));
    }

protected:
    /* Binds the two labels of its layout (kept when set before). */
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace carlot::ui
