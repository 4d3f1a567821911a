/*
 * Runs the game's entry points and level bookkeeping in a small scene: the stored level index,
 * what a game manager does when added and on its first frame, and how level notices reach
 * analytics. Headless services, recording seams and log captures let the tests read results from
 * recorded calls and log lines. Order matters: a service, seam or capture has to be in place
 * before the component or call it is meant to observe.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "foundation/event_system_manager.h"
#include "foundation/mero_pref_adapter.h"
#include "gameplay/game_manager.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/publisher.h"
#include "support/game_scene.h"
#include "support/recording_seams.h"
#include "ui/ui_manager.h"

namespace carlot::gameplay {
namespace {

using platform::LogCapture;
using platform::LogLevel;

/* A game manager that only counts its level operations. */
class CountingGameManager final : public MeroGameManager {
public:
    // Goes up once for each skip, step back, jump or restart.
    int initialized = 0;
    void OnLevelInitialized() override { ++initialized; }
    void OnLevelStarted() override {}
    void OnLevelCompleted() override {}
    void OnLevelFailed() override {}
};

class GameManagerTest : public test::GameSceneTest {
protected:
    // Registered before the test body adds a component, so a GameManager can reach the device as
    // soon as it is added.
    GameManagerTest() {
        scene.Services().Set<platform::IPublisherService>(&publisher);
        scene.Services().Set<platform::IDeviceService>(&device);
    }

    platform::HeadlessPublisher publisher;
    platform::HeadlessDevice device;
};

TEST_F(GameManagerTest, LevelIndexIsStoredAndCountsFromOne) {
    auto* manager = scene.CreateObject("game")->AddComponent<CountingGameManager>();
    // With nothing stored the index is 0. The level shown is the index plus one, so after two
    // skips the store holds 2 and the text is level_3.
    EXPECT_EQ(MeroGameManager::GetLevelIndex(), 0);
    EXPECT_EQ(MeroGameManager::GetLevel(), 1);
    EXPECT_EQ(MeroGameManager::GetLevelString(), "level_1");

    manager->SkipLevel();
    manager->SkipLevel();
    EXPECT_EQ(store.LastSaved().GetInt("level"), 2);
    EXPECT_EQ(MeroGameManager::GetLevelString(), "level_3");
    manager->PreviousLevel();
    EXPECT_EQ(MeroGameManager::GetLevelIndex(), 1);
    manager->JumpToLevel(7);
    EXPECT_EQ(MeroGameManager::GetLevelIndex(), 7);
    manager->RestartLevel();
    EXPECT_EQ(MeroGameManager::GetLevelIndex(), 7);
    // Two skips, one step back, one jump and one restart: each sets a level up, even the restart
    // that leaves the index at 7.
    EXPECT_EQ(manager->initialized, 5);

    // Inside the design tools with saving switched off nothing is stored.
    manager->RunningInEditor = true;
    manager->ShouldSaveProgress = false;
    LogCapture log;
    manager->SkipLevel();
    EXPECT_EQ(MeroGameManager::GetLevelIndex(), 7);
    EXPECT_TRUE(log.Contains("ShouldSaveProgress is false. Saving is disabled."));
}

TEST_F(GameManagerTest, LevelIndexStaysAtTheEndsOfTheIntRange) {
    // A save edited to the largest int: one more used to wrap round to the smallest.
    auto* manager = scene.CreateObject("game")->AddComponent<CountingGameManager>();
    manager->JumpToLevel(INT_MAX);
    EXPECT_EQ(MeroGameManager::GetLevelString(), "level_2147483647");
    // Index plus one would overflow here, so the level number stops at INT_MAX and equals the
    // index.
    EXPECT_EQ(MeroGameManager::GetLevel(), INT_MAX);
    manager->SkipLevel();
    EXPECT_EQ(MeroGameManager::GetLevelIndex(), INT_MAX);
    manager->JumpToLevel(INT_MIN);
    manager->PreviousLevel();
    EXPECT_EQ(MeroGameManager::GetLevelIndex(), INT_MIN);
}

TEST_F(GameManagerTest, EntryPointSetsTheDeviceUpAndReportsAMissingGameplayManager) {
    LogCapture log;
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(
        "An instance of GameManager is needed in the scene, but there is none.", LogLevel::Error));

    scene.CreateObject("screens")->AddComponent<ui::UiManager>();
    auto* manager = scene.CreateObject("game")->AddComponent<GameManager>();
    // Checked before any frame runs: the device is set up as the component is added, while the
    // report of the missing gameplay manager is looked for after the first frame.
    EXPECT_EQ(device.KeepScreenOn(), true);
    EXPECT_EQ(device.MultiTouchEnabled(), false);
    EXPECT_EQ(GameManager::Instance(), manager);
    Frames(1);
    EXPECT_TRUE(log.Contains("The game manager has no gameplay manager", LogLevel::Error));
}

TEST_F(GameManagerTest, EntryPointsDriveTheScreensOfTheScene) {
    test::RecordingSeams seams;
    seams.Install(scene);
    LogCapture log;
    scene.CreateObject("game")->AddComponent<GameManager>();
    // Take hands over the calls recorded since the last Take, so each list shows one stage: adding
    // the component, then its first frame.
    EXPECT_EQ(seams.Take(), (std::vector<std::string>{"Resolution.Init", "Registry.Initialize"}));
    Frames(1);
    EXPECT_EQ(seams.Take(), (std::vector<std::string>{"TopBar.Show"}));

    // The test entry point switches the registry on and shows the home screen instead.
    scene.CreateObject("test game")->AddComponent<TestGameManager>();
    // Drops whatever adding the component recorded, so the list below holds the calls of the frame
    // alone.
    seams.Take();
    Frames(1);
    EXPECT_EQ(seams.Take(), (std::vector<std::string>{"Registry.Initialize", "Home.Show"}));
    EXPECT_FALSE(log.Contains("UI Not Exist"));
}

TEST_F(GameManagerTest, WithoutScreensTheEntryPointReportsEachMissingOneOnce) {
    LogCapture log;
    scene.CreateObject("game")->AddComponent<GameManager>();
    scene.CreateObject("second game")->AddComponent<GameManager>();
    Frames(1);
    // Two errors per manager make four, and the top bar, missing for both, adds just one: its
    // report is not repeated for the second manager.
    EXPECT_EQ(log.Count(LogLevel::Error), 5) << "two registries, top bar once, two starts";
    EXPECT_TRUE(log.Contains("An instance of UiManager is needed in the scene, but there is none.",
                             LogLevel::Error));
    int topBarReports = 0;
    for (const platform::LogLine& line : log.lines) {
        topBarReports += line.text == "UI Not Exist TopBarUiController" ? 1 : 0;
    }
    EXPECT_EQ(topBarReports, 1);

    // A registry of the scene (the screen system) is found once it is there.
    LogCapture later;
    scene.CreateObject("screens")->AddComponent<ui::UiManager>();
    scene.CreateObject("third game")->AddComponent<GameManager>();
    // `log` already holds this message from the first two managers, hence the separate capture.
    EXPECT_FALSE(later.Contains("An instance of UiManager is needed"));
}

TEST_F(GameManagerTest, CompletingALevelRaisesTheNoticeThenPostsTheEvent) {
    auto* manager = scene.CreateObject("game")->AddComponent<GameManager>();
    std::vector<std::string> order;
    // Both listeners write to one list, so its order shows which of them was called first.
    MeroGameManager::OnLevelComplete(scene).Add(
        manager, [&]() { order.push_back("notice"); }, 99);
    foundation::EventSystemManager::ListenEvent(
        foundation::EventId::LevelCompleted, platform::ListenerKey{this, 0},
        [&](const foundation::EventArguments&) { order.push_back("event"); });
    manager->Dev_CompleteLevel();
    EXPECT_EQ(order, (std::vector<std::string>{"notice", "event"}));
    // The callback refers to the local `order`, so it must not outlive the test; owner and number
    // are the pair it was added with.
    MeroGameManager::OnLevelComplete(scene).Remove(manager, 99);
}

TEST_F(GameManagerTest, AppReportsLevelsWhileEnabledAndOnlyWithAGameManager) {
    platform::GameObject* appObject = scene.CreateObject("app");
    appObject->AddComponent<App>();

    // No game manager in the scene: nothing is reported.
    MeroGameManager::LevelStart(scene);
    EXPECT_TRUE(analytics.LevelReports().empty());

    scene.CreateObject("game")->AddComponent<CountingGameManager>();
    // Written straight to the key the level index is stored under; index 2 is reported as level 3.
    foundation::MeroPrefAdapter::SetInt("level", 2);
    MeroGameManager::LevelStart(scene);
    MeroGameManager::LevelFail(scene);
    MeroGameManager::LevelComplete(scene);
    MeroGameManager::LevelInitialized(scene);  // not listened to
    ASSERT_EQ(analytics.LevelReports().size(), 3u);
    EXPECT_EQ(analytics.LevelReports()[0].kind, platform::LevelReportKind::Started);
    EXPECT_EQ(analytics.LevelReports()[0].level, 3);
    EXPECT_EQ(analytics.LevelReports()[0].levelText, "level_3");
    EXPECT_EQ(analytics.LevelReports()[1].kind, platform::LevelReportKind::Failed);
    EXPECT_EQ(analytics.LevelReports()[2].kind, platform::LevelReportKind::Completed);

    // Disabled: the level notices are no longer heard; enabled again, once each.
    appObject->SetActive(false);
    MeroGameManager::LevelStart(scene);
    EXPECT_EQ(analytics.LevelReports().size(), 3u);
    appObject->SetActive(true);
    MeroGameManager::LevelStart(scene);
    // Exactly one more than before: a second subscription left over from the first enabling would
    // make it 5.
    EXPECT_EQ(analytics.LevelReports().size(), 4u);
}

TEST_F(GameManagerTest, AppLogsThePublisherStartUp) {
    scene.CreateObject("app")->AddComponent<App>();
    // Begins after App is added, so the count of three below covers just the lines logged from
    // here on, when the start-up result arrives.
    LogCapture log;
    publisher.FireStartUp(platform::PublisherOpenResult{true, "accepted"});
    EXPECT_TRUE(log.Contains("Halyard Initialized"));
    EXPECT_TRUE(log.Contains("Halyard Open Result, we can start the game or show gdpr -> True"));
    EXPECT_TRUE(
        log.Contains("Halyard Remote Config Loaded, we can retrieve configuration params "
                     "via RemoteConfig.GetInstance().Get() or other variant methods.."));
    EXPECT_EQ(log.Count(LogLevel::Info), 3);
}

}  // namespace
}  // namespace carlot::gameplay
