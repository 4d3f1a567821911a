#pragma once

#include <string>

#include "gameplay/screens.h"
#include "platform/ui/graphic.h"
#include "ui/canvas_controller.h"
#include "ui/mero_button.h"
#include "ui/mero_tmp.h"

namespace carlot::tasks {
class TaskManager;
}

namespace carlot::ui {

/* The profit booster button on the home screen: a press (when one more reward may be bought)
   shows a rewarded advert that adds booster time; its ring fills with the time left, which its
   label counts down while the booster runs. */
class ProfitRewardedButton : public platform::Component {
public:
    static constexpr const char* kBoostText = "Boost x2";
    /* Seconds between two refreshes while the booster runs. */
    static constexpr double kRefreshSeconds = 1.0;

    platform::Handle<MeroButton> m_button;
    platform::Handle<platform::ui::Image> m_fillImage;
    platform::Handle<MeroTMP> m_boostText;
    platform::Handle<MeroTMP> m_rewardTimeText;

    /* Gives the button its press, starts the refresh loop when the booster runs, refreshes. */
    void Init();
    void Refresh();
    bool IsRefreshing() const { return _refreshing; }

    /* "1h 2m 5s", "1m 5s", "59s"; empty for 0 or less. */
    static std::string TimeText(int seconds);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Press();
    void StartRefreshLoop();

    bool _refreshing = false;
    double _nextRefresh = 0.0;
};

/* The home screen: the task, shop, settings and next-lot buttons, a locked placeholder, the
   profit booster button and a darkening layer. It is the scene's `gameplay::IHomeScreen`. */
class HomeUiController : public CanvasController, public gameplay::IHomeScreen {
public:
    platform::Handle<platform::GameObject> taskArrow;
    platform::Handle<platform::GameObject> renovateArrow;
    platform::Handle<MeroButton> m_taskButton;
    platform::Handle<MeroButton> m_inventoryButton;
    platform::Handle<MeroButton> m_settingsButton;
    platform::Handle<MeroButton> m_letterButton;
    platform::Handle<platform::GameObject> m_lockedButton;
    platform::Handle<ProfitRewardedButton> m_profitRewardedButton;
    platform::Handle<platform::GameObject> m_darkBg;

    /* Keeps the run's task list, hands it to the task screen and shows itself. */
    void Init(tasks::TaskManager* taskManager) override;
    /* Gives every button its press, refreshes the booster button and fades in. */
    void Show(std::function<void()> onComplete) override;
    void SetAllButtons(bool enabled) override;
    void DarkMode(bool dark);
    void SetProfitRewardedButton(bool shown);

    MeroButton* TaskButton() const { return m_taskButton.Get(); }
    MeroButton* LetterButton() const { return m_letterButton.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    tasks::TaskManager* _taskManager = nullptr;
};

}  // namespace carlot::ui
