#include "game/full_lot.h"

#include <gtest/gtest.h>

#include <string>

#include "clientsystem/handler_factory.h"
#include "e2e/whole_game.h"
#include "game/game_scene.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "platform/headless_driver.h"
#include "platform/scene.h"
#include "platform/ui/ui_query.h"
#include "tutorial/tutorial_base_so.h"
#include "ui/game_fixture.h"

namespace carlot::test {
namespace {

TEST(FullLotTest, EveryStationOpensAndTheLotFillsWithinTheRun) {
    WholeGame game(1);
    gameplay::Run* run = gameplay::GameplayManager::TryInstance()->CurrentRunInstance();
    ASSERT_NE(run, nullptr);
    const double start = game.Seconds();

    std::string error;
    ASSERT_TRUE(game::FillLot(game.Scene(), game.driver.FrameTime(), error)) << error;
    EXPECT_EQ(gameplay::GameplayManager::TryInstance()->CurrentRunInstance(), run);
    for (clientsystem::HandlerFactory* station : run->GetHandlerFactories()) {
        EXPECT_FALSE(station->IsLocked()) << EnumName(station->GetCorrespondedRequest());
    }
    // The busiest lot a player sees: most of the 30 places taken after the minute of filling.
    EXPECT_GE(run->CurrentClientCount(), 20);
    EXPECT_GT(game.Seconds(), start + 60.0);
    EXPECT_LT(game.Seconds(), start + 41.0 * 60.0);
}

/* A fresh install of the game with its screens, as the front-ends fill it. */
class FullLotWithScreensTest : public ui::testing::GameSceneWithScreensTest {};

TEST_F(FullLotWithScreensTest, AFreshInstallIsFilledThroughItsTutorialAsAPlayerTapsIt) {
    // The level-start screen holds the clients back until a tap closes it.
    const platform::ui::UiQuery query(Interface());
    ASSERT_TRUE(query.IsVisible("LevelStartUiController"));
    gameplay::Run* run = &CurrentRun();

    std::string error;
    ASSERT_TRUE(game::FillLot(Scene(), driver.FrameTime(), error)) << error;
    EXPECT_EQ(&CurrentRun(), run);
    for (clientsystem::HandlerFactory* station : run->GetHandlerFactories()) {
        EXPECT_FALSE(station->IsLocked()) << EnumName(station->GetCorrespondedRequest());
    }
    EXPECT_GE(run->CurrentClientCount(), 20);
    // Past the task step: a task was collected and the home screen is lit again.
    EXPECT_FALSE(query.IsVisible("LevelStartUiController"));
    EXPECT_FALSE(query.IsVisible("HomeUiController/m_darkBg"));
    EXPECT_EQ(headless.store->GetInt(tutorial::TutorialBaseSo::kTaskTutorialKey), 1);
    EXPECT_GE(headless.store->GetInt(tutorial::TutorialBaseSo::kCurrentStepKey), 2);
}

TEST(FullLotTest, ASceneWithoutAGameIsReported) {
    platform::HeadlessDriver driver;
    std::string error;
    EXPECT_FALSE(game::FillLot(driver.GetScene(), driver.FrameTime(), error));
    EXPECT_EQ(error, "the game did not start");
}

}  // namespace
}  // namespace carlot::test
