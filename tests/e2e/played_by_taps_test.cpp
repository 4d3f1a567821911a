#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "economy/currency_manager.h"
#include "game/game_scene.h"
#include "game/screen_autoplayer.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "platform/headless_driver.h"
#include "platform/preference_store.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "tutorial/tutorial_base_so.h"

namespace carlot {
namespace {

/* What a newcomer saw of the first lot's tutorial, looked at frame by frame. */
struct TutorialSeen {
    bool levelStartFirst = false;
    /* Frames and most clients in the lot before the player's first tap. */
    int framesBeforeFirstTap = 0;
    int clientsBeforeFirstTap = 0;
    bool darkWithTaskArrow = false;
    bool listArrow = false;
    bool lightAgainAfterTask = false;
    bool wasDark = false;

    void Look(const platform::ui::UiQuery& query, const gameplay::Run* run, int frame,
              bool tapped) {
        if (frame == 0) {
            levelStartFirst = query.Inspect("LevelStartUiController").visible;
        }
        if (!tapped && run != nullptr) {
            ++framesBeforeFirstTap;
            clientsBeforeFirstTap = std::max(clientsBeforeFirstTap, run->CurrentClientCount());
        }
        const bool dark = query.Inspect("HomeUiController/m_darkBg").visible;
        if (dark && query.Inspect("HomeUiController/taskArrow/Arrow").visible &&
            query.Inspect("HomeUiController/m_taskButton").visible) {
            darkWithTaskArrow = true;
        }
        if (dark && query.Inspect("TaskUiController/arrow/Arrow").visible) {
            listArrow = true;
        }
        if (wasDark && !dark && query.Inspect("TaskUiController").visible) {
            lightAgainAfterTask = true;
        }
        wasDark = dark;
    }
};

// A fresh install played only by taps on what the screens show: the first lot's tutorial leads
// it from the level-start screen to the task list, and on until the first lot is finished and
// the next one has begun.
TEST(PlayedByTaps, AFreshInstallFollowsTheTutorialToTheSecondLotThroughTheScreensOnly) {
    platform::HeadlessDriver driver({3, 1.0f / 30.0f});
    game::HeadlessServices headless = game::InstallHeadlessServices(driver.GetScene(), {});
    driver.Load(game::BuildGameSceneWithScreens);
    driver.RunFrames(1);
    platform::Scene& scene = driver.GetScene();
    const platform::ui::UiQuery query(*scene.GetService<platform::ui::UiSystem>());
    game::ScreenAutoplayer player(game::Policy::Greedy);
    TutorialSeen seen;
    const double limit = 45.0 * 60.0;
    for (int frame = 0; scene.GetTime().time < limit &&
                        gameplay::GameplayManager::TryInstance()->GetRunId() == "r0";
         ++frame) {
        seen.Look(query, gameplay::GameplayManager::TryInstance()->CurrentRunInstance(), frame,
                  player.Stats().taps > 0);
        driver.RunFrames(1);
        player.Frame(scene);
    }
    ASSERT_EQ(gameplay::GameplayManager::TryInstance()->GetRunId(), "r1")
        << "still on the first lot after " << limit / 60.0 << " minutes";
    EXPECT_EQ(gameplay::MeroGameManager::GetLevelIndex(), 1);

    // The tutorial: the level-start screen before any client, then the darkened home screen
    // with the arrow over the task button and the arrow in the list, light again once a task
    // was collected; every step passed (each showing counts one, the start button two, and
    // every station reaching levels 15 and 18 shows its step again).
    EXPECT_TRUE(seen.levelStartFirst);
    EXPECT_GT(seen.framesBeforeFirstTap, 5);
    EXPECT_EQ(seen.clientsBeforeFirstTap, 0);
    EXPECT_TRUE(seen.darkWithTaskArrow);
    EXPECT_TRUE(seen.listArrow);
    EXPECT_TRUE(seen.lightAgainAfterTask);
    EXPECT_GT(player.ScreenStats().tutorialTaps, 0);
    EXPECT_GE(headless.store->GetInt(tutorial::TutorialBaseSo::kCurrentStepKey, 0), 5);
    EXPECT_EQ(headless.store->GetInt(tutorial::TutorialBaseSo::kTaskTutorialKey, 0), 1);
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
    EXPECT_FALSE(query.Inspect("LevelStartUiController").visible);
    EXPECT_FALSE(query.Inspect("ChargeUiController").visible);
}

}  // namespace
}  // namespace carlot
