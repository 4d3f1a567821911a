#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "clientsystem/handler_factory.h"
#include "clientsystem/handler_parent.h"
#include "economy/currency_manager.h"
#include "foundation/mero_pref_adapter.h"
#include "game/game_scene.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "platform/headless_driver.h"
#include "platform/preference_store.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "tutorial/tutorial_base_so.h"
#include "ui/lot_view.h"
#include "ui/station_popup_ui_controller.h"
#include "ui/ui_manager.h"

namespace carlot::ui::testing {

/* What the store holds before the game starts. */
using StoredProgress = void (*)(platform::IPreferenceStore& store);

/* A returning player who went through the first lot's tutorial: its steps only give back the
   buttons they revealed, and the lot's clients come at once. */
inline void PastTheTutorial(platform::IPreferenceStore& store) {
    // Past the four steps of the shipped list.
    store.SetInt(tutorial::TutorialBaseSo::kCurrentStepKey, 4);
    store.SetInt(tutorial::TutorialBaseSo::kTaskTutorialKey, 1);
}

/* A returning player on the second lot (no tutorial there: every home button shows). */
inline void OnTheSecondLot(platform::IPreferenceStore& store) {
    PastTheTutorial(store);
    store.SetString(gameplay::GameplayManager::RUN_ID_KEY, "r1");
    foundation::MeroPrefAdapter::SetInt(gameplay::MeroGameManager::LevelSaveString, 1);
}

/* The game with its screens, played through taps: a fresh install (it opens on the first lot's
   level-start screen), or the progress `stored` writes. */
class GameSceneWithScreensTest : public ::testing::Test {
protected:
    explicit GameSceneWithScreensTest(
        const game::HeadlessServiceSettings& settings = {}, StoredProgress stored = nullptr,
        void (*entry)(platform::Scene&) = game::BuildGameSceneWithScreens)
        : driver({7, 1.0f / 30.0f}) {
        headless = game::InstallHeadlessServices(driver.GetScene(), settings);
        if (stored != nullptr) {
            stored(*headless.store);
        }
        driver.Load(entry);
        driver.RunFrames(2);
    }

    /* Taps the level-start screen's start button once the screen has come in, as a newcomer
       does first; the clients start coming. */
    void CloseLevelStartScreen() {
        driver.RunSeconds(0.5);
        TapElement("LevelStartUiController/m_chargeButton");
        driver.RunSeconds(0.5);
    }

    platform::Scene& Scene() { return driver.GetScene(); }
    platform::ui::UiSystem& Interface() { return *Scene().GetService<platform::ui::UiSystem>(); }
    gameplay::Run& CurrentRun() {
        return *gameplay::GameplayManager::TryInstance()->CurrentRunInstance();
    }
    economy::CurrencyManager& Currency() { return *economy::CurrencyManager::TryInstance(); }
    StationPopupUiController& Popups() {
        return *UiManager::Get<StationPopupUiController>(Scene());
    }

    /* The lot area of the run's first station kind (the one to open first). */
    clientsystem::handlerParent& FirstArea() {
        const RequestType first =
            CurrentRun().GetHandlerFactories().front()->GetCorrespondedRequest();
        for (clientsystem::handlerParent* area :
             CurrentRun().GetGameObject().GetComponentsInChildren<clientsystem::handlerParent>(
                 true)) {
            if (area->m_requestType == first) {
                return *area;
            }
        }
        ADD_FAILURE() << "no lot area of the first station";
        return *CurrentRun().GetGameObject().GetComponentInChildren<clientsystem::handlerParent>(
            true);
    }
    /* A tap at a world point (a press and its release). */
    void TapWorld(const glm::vec3& world) {
        const std::optional<glm::vec3> screen = WorldToScreenPoint(Scene(), world);
        ASSERT_TRUE(screen.has_value());
        Interface().Input().InjectTap(glm::vec2(*screen));
        driver.RunFrames(3);
    }
    void TapElement(const std::string& path) {
        ASSERT_TRUE(platform::ui::UiQuery(Interface()).Tap(path)) << path;
        driver.RunFrames(3);
    }

    platform::HeadlessDriver driver;
    game::HeadlessServices headless;
};

}  // namespace carlot::ui::testing
