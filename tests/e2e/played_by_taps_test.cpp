#include <string>

#include <gtest/gtest.h>

#include "economy/currency_manager.h"
#include "game/game_scene.h"
#include "game/screen_autoplayer.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_manager.h"
#include "platform/headless_driver.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"

namespace carlot {
namespace {

// A fresh install played only by taps on what the screens show, until the first lot is
// finished and the next one has begun.
TEST(PlayedByTaps, AFreshInstallReachesTheSecondLotThroughTheScreensOnly) {
    game::ResetProgramState();
    platform::HeadlessDriver driver({3, 1.0f / 30.0f});
    [[maybe_unused]] game::HeadlessServices headless =
        game::InstallHeadlessServices(driver.GetScene(), {});
    driver.Load(game::BuildGameSceneWithScreens);
    driver.RunFrames(1);
    platform::Scene& scene = driver.GetScene();
    game::ScreenAutoplayer player(game::Policy::Greedy);
    const double limit = 45.0 * 60.0;
    while (scene.GetTime().time < limit &&
           gameplay::GameplayManager::TryInstance()->GetRunId() == "r0") {
        driver.RunFrames(1);
        player.Frame(scene);
    }
    ASSERT_EQ(gameplay::GameplayManager::TryInstance()->GetRunId(), "r1")
        << "still on the first lot after " << limit / 60.0 << " minutes";
    EXPECT_EQ(gameplay::MeroGameManager::GetLevelIndex(), 1);
    // Every purchase came from a gesture on the screen: the letter, the charging screen and
    // the station popups were all opened by taps.
    const game::AutoplayerStats& stats = player.Stats();
    EXPECT_GT(stats.unlocks, 0);
    EXPECT_GT(stats.upgrades, 0);
    EXPECT_GE(player.ScreenStats().screensOpened, 4);
    EXPECT_GE(player.ScreenStats().gestures, stats.unlocks + 1);

    // The new lot's screen comes up after the charging bar, and its start button is tapped.
    for (int i = 0; i < 30 * 8; ++i) {
        driver.RunFrames(1);
        player.Frame(scene);
    }
    EXPECT_EQ(stats.runSwitches, 1);
    const platform::ui::UiQuery query(*scene.GetService<platform::ui::UiSystem>());
    EXPECT_FALSE(query.Inspect("LevelStartUiController").visible);
    EXPECT_FALSE(query.Inspect("ChargeUiController").visible);
    game::ResetProgramState();
}

}  // namespace
}  // namespace carlot
