/*
 * Each step answers one posted event by changing the home screen, then reports back through
 * Complete. The tutorial makes steps by name with MakeTutorialStep and binds each one to its owner
 * before using it, since every screen, event and service is reached through the owner's scene.
 * GameStartUi holds the clients back until a screen closes, while ShowTaskStep loops between the
 * home screen and the task list until a task is collected. Listeners are keyed by the step's
 * address and a tag, so each can be replaced or removed alone.
 */
#include "tutorial/tutorial_steps.h"

#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "gameplay/screens.h"
#include "platform/scene.h"
#include "platform/ui/button.h"
#include "tutorial/tutorial_base_so.h"
#include "ui/mero_button.h"
#include "ui/station_popup_ui_controller.h"
#include "ui/tutorial_arrow.h"
#include "ui/tutorial_screens.h"
#include "ui/ui_manager.h"

namespace carlot::tutorial {

namespace {

// Listener tags of a step's own subscriptions (its Show listener uses TutorialBaseSo's).
constexpr int kClickTag = 1;
constexpr int kHideTag = 2;
constexpr int kClickedOnTaskTag = 3;

void HidePopups(platform::Scene& scene) {
    if (auto* popups = ui::UiManager::Get<ui::StationPopupUiController>(scene)) {
        popups->HidePopups();
    }
}

void ShowButton(ui::MeroButton* button) {
    if (button != nullptr) {
        button->GetGameObject().SetActive(true);
    }
}

void Animate(ui::TutorialArrow* arrow) {
    if (arrow != nullptr) {
        arrow->Animate();
    }
}

void Stop(ui::TutorialArrow* arrow) {
    if (arrow != nullptr) {
        arrow->Stop();
    }
}

/* Adds `action` to the button's clicks under the step's key, keeping the button's other
   listeners (its own press sound among them); a step shown again replaces its listener. */
void AddClickAction(ui::MeroButton* button, const platform::Object* step,
                    std::function<void()> action) {
    // Null both for a missing button and for one without an engine button, so callers pass the
    // home screen's answer on unchecked.
    platform::ui::Button* engine = button != nullptr ? button->Button() : nullptr;
    if (engine == nullptr) {
        return;
    }
    engine->onClick.Remove(step, kClickTag);
    engine->onClick.Add(step, std::move(action), kClickTag);
}

}  // namespace

// Dereferences the owner without a check, so Bind must have run before any method that reaches the
// scene.
platform::Scene& TutorialStep::Scene() const {
    return _owner->GetScene();
}

// ---- GameStartUi ----

void GameStartUi::Show(const foundation::EventArguments*) {
    // Without a manager the step returns without completing, so it is not counted as passed.
    auto* gameplay = Scene().FindObjectOfType<gameplay::GameplayManager>();
    if (gameplay == nullptr) {
        return;
    }
    // Without a level-start screen nobody would ever close it: the step passes and the
    // clients keep coming.
    if (Scene().GetService<ui::ILevelStartScreen>() == nullptr) {
        Complete();
        return;
    }
    // Clients stop before the screen opens and start again in its completion. With no current run
    // the screen is still shown.
    if (gameplay::Run* run = gameplay->CurrentRunInstance(); run != nullptr) {
        run->StopClientFlow();
    }
    // The completion runs later, when the step or the manager may be gone. The life token is
    // therefore tested before `this` is touched, and the manager is reached through a handle.
    platform::Handle<gameplay::GameplayManager> manager = gameplay;
    ui::LevelStartScreenOf(Scene()).Show(
        gameplay->GetCurrentRunAssetData(), [this, life = Life(), manager] {
            if (life.expired()) {
                return;
            }
            Complete();
            // The run is looked up again here, so the flow starts on the run that is current at
            // closing, even if it is not the one stopped above.
            gameplay::GameplayManager* m = manager.Get();
            if (gameplay::Run* run = m != nullptr ? m->CurrentRunInstance() : nullptr) {
                run->StartClientFlow();
            }
        });
}

// ---- ShowTaskStep ----

void ShowTaskStep::Init() {
    platform::Notification<>& onHide = ui::TutorialTaskScreenOf(Scene()).OnHide();
    // Removing before adding keeps a single listener if Init runs more than once; the event
    // listener below follows the same pattern.
    onHide.Remove(this, kHideTag);
    onHide.Add(
        this, [this] { TaskUiControllerOnHide(); }, kHideTag);
    foundation::EventSystemManager::Of(Scene()).RemoveListener(foundation::EventId::ClickedOnTask,
                                                               this, kClickedOnTaskTag);
    foundation::EventSystemManager::Of(Scene()).ListenEvent(
        foundation::EventId::ClickedOnTask, this,
        [this](const foundation::EventArguments&) { CompleteStep(); }, kClickedOnTaskTag);
    gameplay::HomeScreenOf(Scene()).SetAllButtons(false);
    _isCompleted = false;
}

void ShowTaskStep::Show(const foundation::EventArguments*) {
    // Once a task has been collected the step is over. Every station that reaches level 3
    // posts the event again, and nothing would light the home screen after a second darkening:
    // its dark cover would swallow every tap on the lot for good.
    if (_isCompleted) {
        return;
    }
    HidePopups(Scene());
    ui::ITutorialHomeScreen& home = ui::TutorialHomeOf(Scene());
    home.DarkMode(true);
    Animate(home.TaskArrow());
    ShowButton(home.TaskButton());
    AddClickAction(home.TaskButton(), this, [this] { ClickAction(); });
    // The tutorial counts the step as soon as it is shown. `_isCompleted` is a separate matter: it
    // stays false until ClickedOnTask arrives, and that keeps the guidance repeating.
    Complete();
    Owner().SetTaskTutorialTriggered(1);
}

// The click listener stays on the button after the step is over, so the guard keeps later clicks
// from starting the list's arrow again.
void ShowTaskStep::ClickAction() {
    if (_isCompleted) {
        return;
    }
    Stop(ui::TutorialHomeOf(Scene()).TaskArrow());
    Animate(ui::TutorialTaskScreenOf(Scene()).Arrow());
}

void ShowTaskStep::TaskUiControllerOnHide() {
    ui::ITutorialTaskScreen& tasks = ui::TutorialTaskScreenOf(Scene());
    // The listener is dropped first and put back only while no task is collected. After
    // CompleteStep, the next closing of the list therefore removes it for good.
    tasks.OnHide().Remove(this, kHideTag);
    if (_isCompleted) {
        return;
    }
    tasks.OnHide().Add(
        this, [this] { TaskUiControllerOnHide(); }, kHideTag);
    Stop(tasks.Arrow());
    // Show does not read its arguments, so null is enough to darken the home screen and bounce the
    // arrow again.
    Show(nullptr);
}

void ShowTaskStep::CompleteStep() {
    _isCompleted = true;
    foundation::EventSystemManager::Of(Scene()).RemoveListener(foundation::EventId::ClickedOnTask,
                                                               this, kClickedOnTaskTag);
    // Undoes the darkening made by Show; this is the one place in the step that does so.
    ui::TutorialHomeOf(Scene()).DarkMode(false);
    Stop(ui::TutorialTaskScreenOf(Scene()).Arrow());
}

// Restores only the button: no darkening, arrow or click listener, because the lesson itself is
// not repeated.
void ShowTaskStep::InvokeAfterEffect() {
    ShowButton(ui::TutorialHomeOf(Scene()).TaskButton());
}

// ---- NextLevelInfoStep ----

void NextLevelInfoStep::Show(const foundation::EventArguments*) {
    HidePopups(Scene());
    ui::ITutorialHomeScreen& home = ui::TutorialHomeOf(Scene());
    ShowButton(home.LetterButton());
    Animate(home.RenovateArrow());
    AddClickAction(home.LetterButton(), this, [this] { ClickAction(); });
    // Completes on being shown, without waiting for the click. The arrow keeps bouncing until
    // ClickAction stops it.
    Complete();
}

void NextLevelInfoStep::ClickAction() {
    Stop(ui::TutorialHomeOf(Scene()).RenovateArrow());
}

void NextLevelInfoStep::InvokeAfterEffect() {
    ShowButton(ui::TutorialHomeOf(Scene()).LetterButton());
}

// ---- ActivateBoosterStep ----

void ActivateBoosterStep::Show(const foundation::EventArguments*) {
    // The same call as in InvokeAfterEffect; the difference is that a first showing also counts
    // the step.
    ui::TutorialHomeOf(Scene()).SetProfitRewardedButton(true);
    Complete();
}

void ActivateBoosterStep::InvokeAfterEffect() {
    ui::TutorialHomeOf(Scene()).SetProfitRewardedButton(true);
}

// Names are compared exactly, including case, and must agree with KindName: "ShowTaskStep" makes a
// step, "showtaskstep" gives nullptr. A new kind needs its own branch here. The returned step is
// not yet bound to an owner.
std::unique_ptr<TutorialStep> MakeTutorialStep(std::string_view kind) {
    if (kind == "GameStartUi") {
        return std::make_unique<GameStartUi>();
    }
    if (kind == "ShowTaskStep") {
        return std::make_unique<ShowTaskStep>();
    }
    if (kind == "NextLevelInfoStep") {
        return std::make_unique<NextLevelInfoStep>();
    }
    if (kind == "ActivateBoosterStep") {
        return std::make_unique<ActivateBoosterStep>();
    }
    return nullptr;
}

}  // namespace carlot::tutorial
