/*
 * Runs the home screen and its profit booster button. Each Show sets the button callbacks again,
 * refreshes the booster and then lets the base class show the canvas; opening the inventory hides
 * the home screen until the inventory's callback shows it again. The booster button starts its
 * timed refresh on one event and stops it on another, while Update does the counting. The
 * callbacks given to the inventory and to the ad hold handles, so a screen or button destroyed
 * meanwhile is skipped.
 */
#include "ui/home_ui_controller.h"

#include "economy/ad_utility.h"
#include "economy/profit_manager.h"
#include "foundation/event_system_manager.h"
#include "tasks/task_manager.h"
#include "ui/level_screens.h"
#include "ui/screen_elements.h"
#include "ui/settings_screen.h"
#include "ui/task_ui_controller.h"
#include "ui/ui_manager.h"

namespace carlot::ui {

namespace {

// A listener is added and removed with the same tag, so the calls in OnEnable and OnDisable must
// stay in step.
constexpr int kBoosterOnTag = 11;
constexpr int kBoosterOffTag = 12;

void ShowButton(const platform::Handle<MeroButton>& button, bool shown) {
    if (MeroButton* b = button.Get()) {
        b->GetGameObject().SetActive(shown);
    }
}

}  // namespace

// ---- ProfitRewardedButton ----

std::string ProfitRewardedButton::TimeText(int seconds) {
    if (seconds <= 0) {
        return "";
    }
    // Minutes appear once there are hours, even when they are 0: 3605 gives "1h 0m 5s", 125 gives
    // "2m 5s" and 45 gives "45s".
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    std::string text;
    if (seconds >= 3600) {
        text += std::to_string(hours) + "h ";
    }
    if (minutes > 0 || hours > 0) {
        text += std::to_string(minutes) + "m ";
    }
    return text + std::to_string(seconds % 60) + "s";
}

void ProfitRewardedButton::Awake() {
    const platform::GameObject& root = GetGameObject();
    BindElement(m_button, root, "m_button");
    BindElement(m_fillImage, root, "m_fillImage");
    BindElement(m_boostText, root, "m_boostText");
    BindElement(m_rewardTimeText, root, "m_rewardTimeText");
}

void ProfitRewardedButton::OnEnable() {
    using foundation::EventId;
    using foundation::EventSystemManager;
    // Removed before it is added, so enabling twice without a disable between does not leave two
    // listeners that both react.
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::ProfitBoosterActivated, this, kBoosterOnTag);
    EventSystemManager::Of(GetScene())
        .ListenEvent(
            EventId::ProfitBoosterActivated, this,
            [this](const foundation::EventArguments&) { StartRefreshLoop(); }, kBoosterOnTag);
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::ProfitBoosterDeactivated, this, kBoosterOffTag);
    EventSystemManager::Of(GetScene())
        .ListenEvent(
            EventId::ProfitBoosterDeactivated, this,
            [this](const foundation::EventArguments&) { _refreshing = false; }, kBoosterOffTag);
}

void ProfitRewardedButton::OnDisable() {
    using foundation::EventId;
    using foundation::EventSystemManager;
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::ProfitBoosterActivated, this, kBoosterOnTag);
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::ProfitBoosterDeactivated, this, kBoosterOffTag);
    // Enabling the object again does not resume the loop by itself; Init or the next activation
    // event does.
    _refreshing = false;
}

// Called again at each Show of the home screen and after a rewarded ad, so it must stay
// repeatable.
void ProfitRewardedButton::Init() {
    if (MeroButton* button = m_button.Get()) {
        button->AddListener([this] { Press(); }, true);
    }
    economy::ProfitManager* profit = economy::ProfitManager::Instance(GetScene());
    // The booster may have been activated before this button was listening, so a running one is
    // recognised by its state and not by its event.
    if (profit != nullptr && profit->IsBoosterActive()) {
        StartRefreshLoop();
    }
    // Needed even when the loop was started: without an active booster no loop runs, and this call
    // alone brings the fill and the labels up to date.
    Refresh();
}

void ProfitRewardedButton::StartRefreshLoop() {
    // The loop refreshes now and then every second; a restart begins a new second.
    _refreshing = true;
    _nextRefresh = GetScene().GetTime().time;
}

void ProfitRewardedButton::Update() {
    if (_refreshing && GetScene().GetTime().time >= _nextRefresh) {
        // Counted from the present time and not from the time that was due, so a long frame does
        // not cause a burst of refreshes. With a step of 1, a refresh due at 10.0 but run at 10.3
        // is followed by one at 11.3.
        _nextRefresh = GetScene().GetTime().time + kRefreshSeconds;
        Refresh();
    }
}

void ProfitRewardedButton::Refresh() {
    economy::ProfitManager* profit = economy::ProfitManager::Instance(GetScene());
    if (profit == nullptr) {
        return;
    }
    if (platform::ui::Image* fill = m_fillImage.Get()) {
        fill->SetFillAmount(profit->GetPercentage());
    }
    SetLabel(m_boostText, kBoostText);
    SetLabel(m_rewardTimeText, TimeText(profit->GetTimeLeft()));
}

void ProfitRewardedButton::Press() {
    economy::ProfitManager* profit = economy::ProfitManager::Instance(GetScene());
    economy::AdUtility* ads = economy::AdUtility::TryInstance(GetScene());
    // Readiness is checked before the ad is requested; the callback below grants the reward
    // without asking again.
    if (profit == nullptr || ads == nullptr || !profit->IsReady()) {
        return;
    }
    // The reward does not depend on the button: the manager is looked up anew through the scene,
    // and the handle decides only whether the button is set up again. The scene is held as a bare
    // pointer and must still exist when the callback runs.
    ads->DisplayRewarded(
        platform::RewardedPlacement::Booster, {}, {},
        [button = platform::Handle<ProfitRewardedButton>(this), scene = &GetScene()] {
            if (economy::ProfitManager* p = economy::ProfitManager::Instance(*scene)) {
                p->AddProfitReward();
            }
            if (ProfitRewardedButton* b = button.Get()) {
                b->Init();
            }
        });
}

// ---- HomeUiController ----

void HomeUiController::Awake() {
    CanvasController::Awake();
    GetScene().Services().Set<gameplay::IHomeScreen>(this);
    const platform::GameObject& root = GetGameObject();
    BindElement(taskArrow, root, "taskArrow");
    BindElement(renovateArrow, root, "renovateArrow");
    BindElement(m_taskButton, root, "m_taskButton");
    BindElement(m_inventoryButton, root, "m_inventoryButton");
    BindElement(m_settingsButton, root, "m_settingsButton");
    BindElement(m_letterButton, root, "m_letterButton");
    BindElement(m_lockedButton, root, "m_lockedButton");
    BindElement(m_darkBg, root, "m_darkBg");
    // A booster button assigned beforehand is kept. Otherwise the named element is used, and it
    // gets the component if the layout did not give it one.
    if (!m_profitRewardedButton) {
        if (platform::GameObject* booster = FindElement(root, "m_profitRewardedButton")) {
            m_profitRewardedButton = booster->GetComponent<ProfitRewardedButton>();
            if (!m_profitRewardedButton) {
                m_profitRewardedButton = booster->AddComponent<ProfitRewardedButton>();
            }
        }
    }
}

void HomeUiController::OnDestroy() {
    // Clears the service only while it still points here, so a home screen registered later is not
    // taken out by the end of this one.
    if (GetScene().GetService<gameplay::IHomeScreen>() == this) {
        GetScene().Services().Set<gameplay::IHomeScreen>(nullptr);
    }
}

void HomeUiController::Init(tasks::TaskManager* taskManager) {
    _taskManager = taskManager;
    // The task list gets its manager before the home screen appears, because the task button can
    // open the list from then on.
    if (TaskUiController* tasks = UiManager::Get<TaskUiController>(GetScene())) {
        tasks->Init(taskManager);
    }
    Show({});
}

void HomeUiController::Show(std::function<void()> onComplete) {
    platform::Scene& scene = GetScene();
    if (MeroButton* button = m_taskButton.Get()) {
        button->AddListener(
            [&scene] {
                // Looked up at the press and not when the button is set up, so the list may be
                // created after this screen; while it is missing, the press does nothing.
                if (TaskUiController* tasks = UiManager::Get<TaskUiController>(scene)) {
                    tasks->Show({});
                }
            },
            true);
    }
    if (MeroButton* button = m_inventoryButton.Get()) {
        button->AddListener(
            [this, &scene] {
                if (InventoryUiController* inventory =
                        UiManager::Get<InventoryUiController>(scene)) {
                    // Hidden only once the inventory has been found, or the player would be left
                    // with neither screen. The task list and the letter open without hiding the
                    // home screen.
                    Hide();
                    inventory->Show([home = platform::Handle<HomeUiController>(this)] {
                        if (HomeUiController* h = home.Get()) {
                            h->Show({});
                        }
                    });
                }
            },
            true);
    }
    if (MeroButton* button = m_settingsButton.Get()) {
        button->AddListener([&scene] { SettingsScreenOf(scene).Show(); }, true);
    }
    if (MeroButton* button = m_letterButton.Get()) {
        button->AddListener(
            [&scene] {
                if (LetterUiController* letter = UiManager::Get<LetterUiController>(scene)) {
                    letter->Show({});
                }
            },
            true);
    }
    if (ProfitRewardedButton* booster = m_profitRewardedButton.Get()) {
        booster->Init();
    }
    CanvasController::Show(std::move(onComplete));
}

void HomeUiController::DarkMode(bool dark) {
    SetShown(m_darkBg, dark);
}

// The settings button is not in this group and keeps its state.
void HomeUiController::SetAllButtons(bool enabled) {
    ShowButton(m_inventoryButton, enabled);
    SetShown(m_lockedButton, enabled);
    ShowButton(m_letterButton, enabled);
    ShowButton(m_taskButton, enabled);
    SetProfitRewardedButton(enabled);
}

void HomeUiController::SetProfitRewardedButton(bool shown) {
    if (ProfitRewardedButton* booster = m_profitRewardedButton.Get()) {
        booster->GetGameObject().SetActive(shown);
    }
}

}  // namespace carlot::ui
