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

TEST(FullLotTest, ASceneWithoutAGameIsReported) {
    game::ResetProgramState();
    platform::HeadlessDriver driver;
    std::string error;
    EXPECT_FALSE(game::FillLot(driver.GetScene(), driver.FrameTime(), error));
    EXPECT_EQ(error, "the game did not start");
}

}  // namespace
}  // namespace carlot::test
