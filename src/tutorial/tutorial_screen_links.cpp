/*
 * Lets the tutorial reach the home, task list and level start screens through interfaces that one
 * component registers as scene services. Calls are forwarded to the matching UI controller, which
 * is looked up each time instead of being cached, so a screen may appear or go away between calls.
 * When a controller is absent, setters do nothing, getters return null, and the two calls that
 * need more than that have their own fallback.
 */
#include "tutorial/tutorial_screen_links.h"

#include "ui/home_ui_controller.h"
#include "ui/level_screens.h"
#include "ui/task_ui_controller.h"
#include "ui/tutorial_arrow.h"
#include "ui/ui_manager.h"

namespace carlot::tutorial {

namespace {

/* The arrow object as a bouncing arrow (made one on first use). */
ui::TutorialArrow* ArrowOf(const platform::Handle<platform::GameObject>& object) {
    platform::GameObject* o = object.Get();
    if (o == nullptr) {
        return nullptr;
    }
    // Reuses the component added by an earlier call, so repeated lookups give the same arrow
    // instead of stacking new ones on the object.
    auto* arrow = o->GetComponent<ui::TutorialArrow>();
    return arrow != nullptr ? arrow : o->AddComponent<ui::TutorialArrow>();
}

}  // namespace

void TutorialScreenLinks::Awake() {
    platform::ServiceRegistry& services = GetScene().Services();
    services.Set<ui::ITutorialHomeScreen>(this);
    services.Set<ui::ITutorialTaskScreen>(this);
    services.Set<ui::ILevelStartScreen>(this);
}

// Each service is checked on its own, because another object may have replaced just one of the
// three registrations.
void TutorialScreenLinks::OnDestroy() {
    platform::ServiceRegistry& services = GetScene().Services();
    if (GetScene().GetService<ui::ITutorialHomeScreen>() == this) {
        services.Set<ui::ITutorialHomeScreen>(nullptr);
    }
    if (GetScene().GetService<ui::ITutorialTaskScreen>() == this) {
        services.Set<ui::ITutorialTaskScreen>(nullptr);
    }
    if (GetScene().GetService<ui::ILevelStartScreen>() == this) {
        services.Set<ui::ILevelStartScreen>(nullptr);
    }
}

void TutorialScreenLinks::DarkMode(bool dark) {
    if (auto* home = ui::UiManager::Get<ui::HomeUiController>(GetScene())) {
        home->DarkMode(dark);
    }
}

void TutorialScreenLinks::SetProfitRewardedButton(bool shown) {
    if (auto* home = ui::UiManager::Get<ui::HomeUiController>(GetScene())) {
        home->SetProfitRewardedButton(shown);
    }
}

ui::MeroButton* TutorialScreenLinks::TaskButton() {
    auto* home = ui::UiManager::Get<ui::HomeUiController>(GetScene());
    return home != nullptr ? home->TaskButton() : nullptr;
}

ui::MeroButton* TutorialScreenLinks::LetterButton() {
    auto* home = ui::UiManager::Get<ui::HomeUiController>(GetScene());
    return home != nullptr ? home->LetterButton() : nullptr;
}

ui::TutorialArrow* TutorialScreenLinks::TaskArrow() {
    auto* home = ui::UiManager::Get<ui::HomeUiController>(GetScene());
    return home != nullptr ? ArrowOf(home->taskArrow) : nullptr;
}

ui::TutorialArrow* TutorialScreenLinks::RenovateArrow() {
    auto* home = ui::UiManager::Get<ui::HomeUiController>(GetScene());
    return home != nullptr ? ArrowOf(home->renovateArrow) : nullptr;
}

// A reference cannot be null, so without a task list the caller gets `_noTaskList` to subscribe
// to. A subscription made there is not carried over to a task list that appears later.
platform::Notification<>& TutorialScreenLinks::OnHide() {
    auto* tasks = ui::UiManager::Get<ui::TaskUiController>(GetScene());
    return tasks != nullptr ? tasks->OnHide : _noTaskList;
}

ui::TutorialArrow* TutorialScreenLinks::Arrow() {
    auto* tasks = ui::UiManager::Get<ui::TaskUiController>(GetScene());
    return tasks != nullptr ? ArrowOf(tasks->arrow) : nullptr;
}

void TutorialScreenLinks::Show(const gameplay::RunAssetData* run,
                               std::function<void()> onComplete) {
    if (auto* levelStart = ui::UiManager::Get<ui::LevelStartUiController>(GetScene())) {
        levelStart->Show(run, std::move(onComplete));
    } else if (onComplete) {
        // With no level start screen to wait for, the continuation runs at once; otherwise the
        // caller would never be told to go on. An empty callback is skipped, since calling it
        // would throw.
        onComplete();
    }
}

}  // namespace carlot::tutorial
