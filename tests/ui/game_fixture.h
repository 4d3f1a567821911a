#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "clientsystem/handler_factory.h"
#include "clientsystem/handler_parent.h"
#include "economy/currency_manager.h"
#include "game/game_scene.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "platform/headless_driver.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "ui/lot_view.h"
#include "ui/station_popup_ui_controller.h"
#include "ui/ui_manager.h"

namespace carlot::ui::testing {

/* A fresh install of the game with its screens, played through taps. */
class GameSceneWithScreensTest : public ::testing::Test {
protected:
    explicit GameSceneWithScreensTest(
        const game::HeadlessServiceSettings& settings = {},
        void (*entry)(platform::Scene&) = game::BuildGameSceneWithScreens)
        : driver({7, 1.0f / 30.0f}) {
        game::ResetProgramState();
        headless = game::InstallHeadlessServices(driver.GetScene(), settings);
        driver.Load(entry);
        driver.RunFrames(2);
    }
    ~GameSceneWithScreensTest() override { game::ResetProgramState(); }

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
