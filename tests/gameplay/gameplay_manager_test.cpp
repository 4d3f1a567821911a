/*
 * Runs the game without a display on its shipped data and checks how the gameplay manager starts,
 * stores, repairs and switches runs. Each test fills a preference store, calls Launch for a fresh
 * scene with its services and then Init on the manager; the store stays alive between launches, so
 * a second Launch acts as a restart. Results are read from the manager, the stored JSON, the
 * captured log and a wallet that notes its changes. Run switches finish in a later frame, so those
 * tests must run frames before they look at the new run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clientsystem/handler_factory.h"
#include "clientsystem/lot_services.h"
#include "foundation/delayed_action_runner.h"
#include "foundation/event_system_manager.h"
#include "foundation/mero_pref_adapter.h"
#include "game/lot_templates.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "gameplay/run_asset_data.h"
#include "gameplay/runtime_upgradable_data.h"
#include "platform/analytics.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/memory_preference_store.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "remote/remote_config.h"
#include "support/fixture_lot.h"
#include "support/recording_seams.h"
#include "support/watched_store.h"
#include "tasks/task_manager.h"
#include "ui/ui_manager.h"

namespace carlot::gameplay {
namespace {

using platform::LogCapture;
using platform::LogLevel;

/* A balance that notes every change with its reason. */
class RecordingWallet final : public test::FixtureWallet {
public:
    // Changes in the order they happened; spending is noted as a negative amount, so adding the
    // entries to the starting balance gives the final one.
    std::vector<std::pair<SourceType, foundation::IdleNumber>> changes;

    // A refused payment leaves no entry, so an entry with a given source proves that the cost was
    // really paid.
    bool ConsumeResource(const foundation::IdleNumber& cost, CurrencyType type,
                         SourceType source) override {
        const bool paid = FixtureWallet::ConsumeResource(cost, type, source);
        if (paid) {
            // The amount is negated by subtracting it from a default number, which stands for
            // zero: a cost of 12345 is noted as -12345.
            changes.emplace_back(source, foundation::IdleNumber() - cost);
        }
        return paid;
    }
    void AddResource(const foundation::IdleNumber& amount, CurrencyType type,
                     SourceType source) override {
        // The balance changes before the entry is made, in the same order as for spending.
        FixtureWallet::AddResource(amount, type, source);
        changes.emplace_back(source, amount);
    }
};

/* The shipped game started headless on the shipped data, with clients that need no road. A
   session is one program run; the store outlives sessions like the device's storage. */
class GameplayManagerTest : public ::testing::Test {
protected:
    // Ends the session while the store, wallet and other members the scene's services point to
    // still exist.
    ~GameplayManagerTest() override { EndSession(); }

    /* Starts the game: a fresh scene with the run templates and the gameplay manager. */
    GameplayManager& Launch() {
        // A test may launch several times; the previous scene has to be gone before a new one is
        // set up.
        EndSession();
        ResetAssets();
        // The event system is global and not part of the scene, so it is initialised anew for each
        // session, before the listener below is added.
        foundation::EventSystemManager::Init();
        scene = std::make_unique<platform::Scene>();
        // The guard refers to the scene just made, so it is created after the scene and released
        // before it in EndSession.
        playing.emplace(*scene);
        // The services are handed over as pointers to fixture members. They must be set before the
        // manager's Init, which reads the stored run and its record.
        scene->Services().Set<platform::IPreferenceStore>(device);
        scene->Services().Set<platform::Resources>(&resources);
        scene->Services().Set<clientsystem::IWallet>(&wallet);
        scene->Services().Set<platform::IAnalyticsService>(&analytics);
        game::LotTemplateOptions options;
        // Replaces the client generator of the lot templates with one that takes its spawn, queue
        // and exit points straight from the lot layout.
        options.addClientGenerator = [](platform::GameObject& root,
                                        const parking::LotLayout& layout) {
            auto* clients = root.AddComponent<test::InstantClientGenerator>();
            clients->spawn = layout.clientSpawnPoint.position;
            clients->queue = layout.clientQueuePoint.position;
            clients->exit = layout.clientExitPoint.position;
            return clients;
        };
        // Registers the templates the runs are built from. They belong to this scene, so each
        // launch has to register them again.
        game::RegisterLotTemplates(*scene, resources, options);
        scene->CreateObject("runner")->AddComponent<foundation::DelayedActionRunner>();
        scene->CreateObject("screens")->AddComponent<ui::UiManager>();
        manager = scene->CreateObject("gameplay")->AddComponent<GameplayManager>();
        // Listening starts before the caller runs Init, so the LevelStarted event of the first run
        // is counted too.
        foundation::EventSystemManager::ListenEvent(
            foundation::EventId::LevelStarted, platform::ListenerKey{this, 1},
            [this](const foundation::EventArguments&) { ++levelStarted; });
        // Init is left to the caller, which can first install recording screens or start a log
        // capture.
        return *manager;
    }
    // May be called with no session running, as the first Launch and the destructor after an
    // explicit end both do.
    void EndSession() {
        if (scene) {
            // The guard holds a reference to the scene and therefore goes first.
            playing.reset();
            scene.reset();
        }
        // Runs even without a scene, so instances left over from an earlier test are dropped as
        // well.
        ResetAssets();
    }
    // These three are process-wide instances that would otherwise outlive the scene. Dropping them
    // makes the next session load its data again, including text overridden through the resources.
    static void ResetAssets() {
        LocalGameplayData::ResetInstance();
        foundation::AssetSingleton<RunBaseSo>::ResetInstance();
        remote::BaseRemoteConfig::ResetInstance();
    }
    // Steps of 0.02 seconds: 5 frames are 0.1 seconds of game time.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            scene->RunFrame(0.02f);
        }
    }
    // Reads the store's current value, whether or not it has been saved. Where the difference
    // matters, tests read LastSaved instead. A missing or broken record makes the parse throw and
    // fails the test.
    GamePref Stored(const std::string& runId) const {
        return platform::Json::parse(store.GetString(GameplayManager::RecordKey(runId)))
            .get<GamePref>();
    }
    // Counts entries instead of looking for one, so that a parking entry added twice shows up as
    // 2.
    static int ParkEntries(const GamePref& pref) {
        int entries = 0;
        for (const HandlerPrefData& handler : pref.handlerPrefDataList) {
            entries += handler.type == RequestType::Park ? 1 : 0;
        }
        return entries;
    }

    // Declared ahead of the scene, like the other services, so that it is destroyed after it.
    platform::MemoryPreferenceStore store;
    // The device's storage the next sessions launch with (`store` unless a test watches one).
    platform::IPreferenceStore* device = &store;
    platform::Resources resources;  // the shipped data folder
    // Kept across launches within a test, so cash and noted changes carry over unless the test
    // resets them.
    RecordingWallet wallet;
    platform::MemoryAnalytics analytics;
    std::unique_ptr<platform::Scene> scene;
    // Declared after the scene, so that even plain member destruction releases the guard first.
    std::optional<platform::Scene::Playing> playing;
    // Owned by the scene and replaced at each Launch; references taken from it, such as the
    // progress record, end with the session.
    GameplayManager* manager = nullptr;
    // Counts over the whole test and is not set back by Launch.
    int levelStarted = 0;
};

// The store is empty, so the run id and the record both have to come from the game data.
TEST_F(GameplayManagerTest, FreshInstallStartsTheFirstRunWithItsDefaultRecord) {
    LogCapture log;
    ASSERT_TRUE(Launch().Init());
    EXPECT_EQ(manager->GetRunId(), "r0");
    EXPECT_TRUE(manager->IsFirstLevel());
    EXPECT_EQ(levelStarted, 1);
    ASSERT_NE(manager->CurrentRunInstance(), nullptr);
    ASSERT_NE(manager->TaskManager(), nullptr);
    EXPECT_FALSE(manager->TaskManager()->GetTasks().empty());
    // Screens and tutorial that are not there are reported, not faked.
    EXPECT_TRUE(log.Contains("UI Not Exist HomeUiController", LogLevel::Error));

    // The record lists the table's stations in order: no slots, no workers, level 0, and the
    // first run has no parking entry.
    const GamePref& pref = manager->GetGamePref();
    // The expected stations are read from the loaded table rather than written out here, so the
    // test holds when stations are added to the first run.
    const RunData* run = manager->GetCurrentRunData();
    ASSERT_NE(run, nullptr);
    // Equal sizes also rule out an extra entry; a parking entry would make the list one longer
    // than the table.
    ASSERT_EQ(pref.handlerPrefDataList.size(), run->upgradableDataList.size());
    for (size_t i = 0; i < run->upgradableDataList.size(); ++i) {
        EXPECT_EQ(pref.handlerPrefDataList[i].type, run->upgradableDataList[i].requestType);
        EXPECT_EQ(pref.handlerPrefDataList[i].handlerCount, 0);
        EXPECT_EQ(manager->GetUpgradablePref(run->upgradableDataList[i].requestType)->currentLevel,
                  0);
        EXPECT_EQ(manager->GetWorkerCount(run->upgradableDataList[i].requestType), 0);
    }
    EXPECT_EQ(ParkEntries(pref), 0);
    EXPECT_EQ(manager->GetClientCapacity(), 1);
    EXPECT_EQ(manager->GetMiddlemanCount(), 1);
    // With level 0 and no slots in the record, the stations of the built lot have to be locked as
    // well: the record and the scene must agree.
    for (const auto& station : manager->CurrentRunInstance()->GetHandlerFactories()) {
        EXPECT_TRUE(station->IsLocked()) << EnumName(station->GetCorrespondedRequest());
    }
}

// Takes the recorded calls after each step, so a call made too early, too late or in the wrong
// order changes the compared list.
TEST_F(GameplayManagerTest, StartAndSwitchDriveTheHomeScreenCameraAndTutorial) {
    test::RecordingSeams seams;
    Launch();
    // The seams go into the scene, so they need Launch first, and they must be there before Init
    // looks for the screen, the camera and the tutorial.
    seams.Install(*scene);
    LogCapture log;
    ASSERT_TRUE(manager->Init());
    EXPECT_EQ(seams.Take({"Home.", "Camera.", "Tutorial."}),
              (std::vector<std::string>{"Home.Init(tasks)", "Camera.Init",
                                        "Home.SetAllButtons(false)", "Tutorial.Init"}));
    // The screen has to show the task manager of the current run. This is compared again after the
    // switch, when a screen still bound to the old run would hold a stale pointer.
    EXPECT_EQ(seams.home.taskManager, manager->TaskManager());
    const RunAssetData* first = RunBaseSo::Instance()->GetRun("r0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(seams.camera.bounds, first->bounds);
    EXPECT_EQ(seams.camera.startPoint, first->startPoint);
    // The lot's task-tutorial flag and step go to the tutorial.
    clientsystem::IGameContext& context = clientsystem::GameContextOf(*scene);
    // The lot talks to the game context and not to the tutorial; the value has to arrive there and
    // also be read back from there.
    context.SetTaskTutorialTriggered(1);
    context.SetTutorialStep(2);
    EXPECT_EQ(seams.tutorial.taskTutorialTriggered, 1);
    EXPECT_EQ(context.GetTaskTutorialTriggered(), 1);
    EXPECT_EQ(seams.tutorial.step, 2);
    // Discards what was recorded so far, so the next comparison holds calls made by the switch.
    seams.Take();

    // Leaving the first run stops the tutorial; the next run binds its own task list and
    // camera bounds and leaves the buttons as they are.
    manager->SkipNextRun();
    // Before a frame has run, stopping the tutorial is the one call of these three groups; the new
    // run is not bound yet.
    EXPECT_EQ(seams.Take({"Home.", "Camera.", "Tutorial."}),
              (std::vector<std::string>{"Tutorial.DeInit"}));
    Frames(1);
    // No SetAllButtons and no Tutorial.Init here: both belong to the start of the first run, and
    // this is r1.
    EXPECT_EQ(seams.Take({"Home.", "Camera.", "Tutorial."}),
              (std::vector<std::string>{"Home.Init(tasks)", "Camera.Init"}));
    EXPECT_EQ(seams.home.taskManager, manager->TaskManager());
    EXPECT_EQ(seams.camera.bounds, RunBaseSo::Instance()->GetRun("r1")->bounds);
    // The same messages that a start without these objects logs must be absent when they are
    // present.
    EXPECT_FALSE(log.Contains("UI Not Exist"));
    EXPECT_FALSE(log.Contains("CameraController"));
    EXPECT_FALSE(log.Contains("TutorialBaseSo"));
}

// The missing objects are logged as errors but do not fail Init, so a lot can be played without
// them.
TEST_F(GameplayManagerTest, WithoutCameraAndTutorialTheStartSaysSoAndKeepsTheTutorialFlag) {
    LogCapture log;
    ASSERT_TRUE(Launch().Init());
    EXPECT_TRUE(
        log.Contains("An instance of CameraController is needed in the scene, but there is none.",
                     LogLevel::Error));
    EXPECT_TRUE(log.Contains("No instance of TutorialBaseSo found: the tutorial does not start.",
                             LogLevel::Error));
    clientsystem::IGameContext& context = clientsystem::GameContextOf(*scene);
    // With no tutorial to hold the flag it starts at 0 and is kept on the manager's side, so a
    // value set by the lot is still returned.
    EXPECT_EQ(context.GetTaskTutorialTriggered(), 0);
    context.SetTaskTutorialTriggered(-1);
    EXPECT_EQ(context.GetTaskTutorialTriggered(), -1);
}

// The first launch adds the parking entry to a new record, the next two read that record back.
// Adding it without looking for an existing one would give 1, 2 and 3 entries.
TEST_F(GameplayManagerTest, LaterRunsGetTheirParkingPlacesOnceAcrossRestarts) {
    store.SetString(GameplayManager::RUN_ID_KEY, "r1");
    for (int launch = 0; launch < 3; ++launch) {
        ASSERT_TRUE(Launch().Init());
        EXPECT_FALSE(manager->IsFirstLevel());
        EXPECT_EQ(ParkEntries(manager->GetGamePref()), 1) << "launch " << launch;
        // The entry is not part of the run's table and is appended behind the stations, hence the
        // last element.
        const HandlerPrefData& park = manager->GetGamePref().handlerPrefDataList.back();
        EXPECT_EQ(park.type, RequestType::Park);
        EXPECT_EQ(park.handlerCount, GameplayManager::kParkHandlerCount);
        EXPECT_TRUE(park.multiplierList.empty());
        ASSERT_TRUE(store.HasKey(GameplayManager::RecordKey("r1")));
        // The stored copy is checked apart from the one in memory, because the next launch starts
        // from the stored one.
        EXPECT_EQ(ParkEntries(Stored("r1")), 1) << "launch " << launch;
    }
    // The parking station's slots are all there: the initializer expected 40 of them.
    clientsystem::HandlerFactory* park =
        manager->CurrentRunInstance()->GetHandlerFactory(RequestType::Park);
    ASSERT_NE(park, nullptr);
    EXPECT_EQ(park->GetCount(), GameplayManager::kParkHandlerCount);
}

// Each setter must write and also save on its own. The cases build on one another within one
// session, and each checks the field it changed.
TEST_F(GameplayManagerTest, EverySetterReachesStorageAtOnce) {
    ASSERT_TRUE(Launch().Init());
    // The first station of the table is also index 0 in the record's lists, which the checks below
    // rely on.
    const RequestType first = manager->GetCurrentRunData()->upgradableDataList[0].requestType;
    struct Case {
        std::string name;
        std::function<void()> change;
        std::function<bool(const GamePref&)> stored;
    };
    // The speed setters multiply the current value: from the default 5, a factor of 2 gives 10 for
    // walking and 1.5 gives 7.5 for driving.
    const std::vector<Case> cases{
        {"client capacity", [&] { manager->SetClientCapacity(4); },
         [](const GamePref& p) { return p.clientCount == 4; }},
        {"worker count", [&] { manager->SetWorkerCount(2, first); },
         [&](const GamePref& p) { return p.manufacturerCountPairs[0].Value == 2; }},
        {"middlemen", [&] { manager->SetMiddlemanCount(3); },
         [](const GamePref& p) { return p.middleManCount == 3; }},
        {"slots", [&] { manager->SetHandlerPref(first, 2); },
         [](const GamePref& p) { return p.handlerPrefDataList[0].handlerCount == 2; }},
        {"tasks", [&] { manager->SetTaskPref(TaskPref({"r0_task_00"})); },
         [](const GamePref& p) { return p.taskPref.CompletedTasks.size() == 1; }},
        {"walking", [&] { manager->MultiplyWorkerSpeed(2.0f); },
         [](const GamePref& p) { return p.workerWalkingSpeed == 10.0f; }},
        {"driving", [&] { manager->MultiplyCarSpeed(1.5f); },
         [](const GamePref& p) { return p.carSpeed == 7.5f; }},
    };
    for (const Case& c : cases) {
        c.change();
        // What a restart right now would find.
        const platform::MemoryPreferenceStore saved = store.LastSaved();
        // Parsed from the snapshot of the last save, so a value that was set in the store but not
        // saved would be missed here.
        const GamePref stored =
            platform::Json::parse(saved.GetString(GameplayManager::RecordKey("r0")))
                .get<GamePref>();
        EXPECT_TRUE(c.stored(stored)) << c.name;
    }
    // A worker count for a station the record does not have changes nothing.
    const int saves = store.SaveCount();
    // The first run has no BodyKit station. The count reads as 0 afterwards and no save happens,
    // so no entry was made for it.
    manager->SetWorkerCount(5, RequestType::BodyKit);
    EXPECT_EQ(manager->GetWorkerCount(RequestType::BodyKit), 0);
    EXPECT_EQ(store.SaveCount(), saves);
}

// An upgrade whose level yields several kinds must record all of them together; one save per kind
// would leave moments in which the stored record holds half an upgrade.
TEST_F(GameplayManagerTest, AnUpgradeKeepsItsLevelForEveryKindItYieldsInOneSave) {
    ASSERT_TRUE(Launch().Init());
    const UpgradableData& data = manager->GetCurrentRunData()->upgradableDataList[0];
    clientsystem::HandlerFactory* station =
        manager->CurrentRunInstance()->GetHandlerFactory(data.requestType);
    ASSERT_NE(station, nullptr);
    const int from = manager->GetUpgradablePref(data.requestType)->currentLevel;
    // There has to be a level above the current one. Levels count from 0, so the next index must
    // be below the size of the list.
    ASSERT_LT(from + 1, static_cast<int>(data.upgradeLevelDataList.size()));
    // The yields of the level being reached count, not those of the level being left.
    const auto& yields = data.upgradeLevelDataList[static_cast<size_t>(from + 1)].yields;
    ASSERT_GE(yields.size(), 2u);  // more than one kind, or there is nothing to batch
    // Far more than any early upgrade costs, so the price cannot be the reason for a refusal.
    wallet.cash = foundation::IdleNumber(1e30);
    const int saves = store.SaveCount();

    ASSERT_TRUE(station->Upgrade());

    // One more save in total, although at least two kinds were written.
    EXPECT_EQ(store.SaveCount(), saves + 1);
    const GamePref stored = Stored("r0");
    const auto levels =
        std::find_if(stored.upgradablePrefs.begin(), stored.upgradablePrefs.end(),
                     [&](const UpgradablePref& p) { return p.requestType == data.requestType; });
    ASSERT_NE(levels, stored.upgradablePrefs.end());
    // The level rises by one for the whole upgrade and not once per kind.
    EXPECT_EQ(levels->currentLevel, from + 1);
    for (const auto& yield : yields) {
        SCOPED_TRACE(EnumName(yield.Key));
        const auto kind =
            std::find_if(levels->upgradePrefList.begin(), levels->upgradePrefList.end(),
                         [&](const auto& p) { return p.Key == yield.Key; });
        ASSERT_NE(kind, levels->upgradePrefList.end());
    }

    // A station the record does not have: each kind is refused, nothing is saved.
    LogCapture log(LogLevel::Warning);
    // Two kinds give two warnings, since each is looked up separately, while the save count stays
    // where the upgrade left it.
    manager->SetUpgradablePrefs(RequestType::None,
                                {UpgradeType::IncreasePrize, UpgradeType::MultiplyYield}, 2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(store.SaveCount(), saves + 1);
}

// Covers two separate lists of the record: levels per kind, and permanent multipliers per station
// and kind.
TEST_F(GameplayManagerTest, LevelsAndMultipliersFollowTheirRules) {
    ASSERT_TRUE(Launch().Init());
    const RunData& run = *manager->GetCurrentRunData();
    const RequestType first = run.upgradableDataList[0].requestType;

    // The level kind's pair gets the level; a kind without a pair gets (kind, 0) appended.
    manager->SetUpgradablePref(first, UpgradeType::IncreasePrize, 3);
    // MultiplyYield has no pair yet. The station's current level still becomes 4, but the new pair
    // is added with 0, so the level given is not stored in it.
    manager->SetUpgradablePref(first, UpgradeType::MultiplyYield, 4);
    const UpgradablePref* levels = manager->GetUpgradablePref(first);
    EXPECT_EQ(levels->currentLevel, 4);
    EXPECT_EQ(levels->upgradePrefList[1],
              (foundation::Pair<UpgradeType, int>{UpgradeType::IncreasePrize, 3}));
    EXPECT_EQ(levels->upgradePrefList.back(),
              (foundation::Pair<UpgradeType, int>{UpgradeType::MultiplyYield, 0}));

    // Without a stored value the multiplier reads as 1: MultiplyCarSpeed is not in the station's
    // list, and Neon is no station of this run.
    EXPECT_EQ(manager->GetPermanentMultiplier(UpgradeType::IncreasePrize, first), 1.0f);
    EXPECT_EQ(manager->GetPermanentMultiplier(UpgradeType::MultiplyCarSpeed, first), 1.0f);
    EXPECT_EQ(manager->GetPermanentMultiplier(UpgradeType::IncreasePrize, RequestType::Neon), 1.0f);
    // The stations see the record's multipliers through the game context the manager offers.
    const clientsystem::IStationLevels* levelData =
        manager->CurrentRunInstance()->GetHandlerFactory(first)->GetRuntimeUpgradableData();
    ASSERT_NE(levelData, nullptr);
    // Taken before the multiplier changes. The same object is asked again later, which shows that
    // it reads the record afresh and holds no copy of the old factor.
    const foundation::IdleNumber prize = levelData->GetCurrentPrize();
    manager->SetPermanentMultiplier(UpgradeType::IncreasePrize, first, 2.0f);
    // Setting replaces the value: twice 2 stays 2, where multiplying would give 4.
    manager->SetPermanentMultiplier(UpgradeType::IncreasePrize, first, 2.0f);
    EXPECT_EQ(manager->GetPermanentMultiplier(UpgradeType::IncreasePrize, first), 2.0f);
    EXPECT_EQ(levelData->GetCurrentPrize(), prize * foundation::IdleNumber(2.0));

    // Every station of the run at once, saved once.
    const int saves = store.SaveCount();
    // All stands for the stations of the current run. The first run has four of them, and one save
    // covers the four changes.
    manager->SetPermanentMultiplier(UpgradeType::DecreaseCooldown, RequestType::All, 0.75f);
    EXPECT_EQ(store.SaveCount(), saves + 1);
    for (const UpgradableData& station : run.upgradableDataList) {
        EXPECT_EQ(
            manager->GetPermanentMultiplier(UpgradeType::DecreaseCooldown, station.requestType),
            0.75f);
    }
    // A new kind is appended to the list.
    manager->SetPermanentMultiplier(UpgradeType::MultiplyYield, first, 3.0f);
    EXPECT_EQ(manager->GetGamePref().handlerPrefDataList[0].multiplierList.back(),
              (foundation::Pair<UpgradeType, float>{UpgradeType::MultiplyYield, 3.0f}));
}

// Uses r1 to show that the copy's name carries the run id. A damaged record must not stop the
// start, nor be lost when the default record takes its key.
TEST_F(GameplayManagerTest, ADamagedRecordIsKeptAsideAndTheRunStartsFromTheDefault) {
    store.SetString(GameplayManager::RUN_ID_KEY, "r1");
    // The text breaks off after the comma. Its clientCount of 3 is not rescued: the capacity below
    // is the default 1.
    store.SetString(GameplayManager::RecordKey("r1"), "{\"clientCount\": 3,");
    LogCapture log;
    ASSERT_TRUE(Launch().Init());
    EXPECT_TRUE(log.Contains("The progress record game_pref_key_r1 is damaged", LogLevel::Error));
    EXPECT_EQ(store.GetString("game_pref_key_r1_damaged"), "{\"clientCount\": 3,");
    EXPECT_EQ(manager->GetClientCapacity(), 1);

    // A second damaged record does not overwrite the first one kept.
    store.SetString(GameplayManager::RecordKey("r1"), "[]");
    ASSERT_TRUE(Launch().Init());
    EXPECT_EQ(store.GetString("game_pref_key_r1_damaged"), "{\"clientCount\": 3,");
    // Further copies get a number, starting with 2, so an earlier copy keeps its content.
    EXPECT_EQ(store.GetString("game_pref_key_r1_damaged_2"), "[]");
}

// The depth has to be checked before anything walks the value recursively; the limit shows in the
// logged message as 64 levels.
TEST_F(GameplayManagerTest, ARecordNestedMillionsOfLevelsDeepIsKeptAside) {
    // Reading a value this deep used to exhaust the stack before the record could be moved.
    const std::string deep =
        "{\"taskPref\":" + std::string(2500000, '[') + std::string(2500000, ']') + "}";
    // The brackets sit inside a known key, so the outer object looks like an ordinary record.
    store.SetString(GameplayManager::RecordKey("r0"), deep);
    LogCapture log;
    ASSERT_TRUE(Launch().Init());
    EXPECT_TRUE(log.Contains("nested deeper than 64 levels", LogLevel::Error));
    // The copy is the full text of about five million characters, neither shortened nor parsed and
    // written again.
    EXPECT_EQ(store.GetString("game_pref_key_r0_damaged"), deep);
    EXPECT_EQ(manager->GetClientCapacity(), 1);
    EXPECT_TRUE(manager->GetGamePref().taskPref.CompletedTasks.empty());
}

// Unlike damaged text, these records can be read but hold values outside what the run allows. Each
// such value is moved into its range, the rest is kept, and the original text is set aside.
TEST_F(GameplayManagerTest, ARecordBeyondWhatTheRunCanPlayIsRepairedAndKeptAside) {
    // r0 has the stations Washing, TireFix, EngineFix and Painting, 25 levels each.
    struct Case {
        // The stored text. Keys left out of it are filled from the default record, so each case
        // has one thing to repair.
        std::string record;
        // Part of the expected error; it names the field, the value found and mostly the range
        // allowed.
        std::string logged;
        // Checks the value in use after the repair, through the manager.
        std::function<bool(const GameplayManager&)> repaired;
    };
    const auto washingLevel = [](const GameplayManager& m) {
        return m.GetUpgradablePref(RequestType::Washing)->currentLevel;
    };
    // Washing is the first station of r0, so its slots are in the first entry.
    const auto washingSlots = [](const GameplayManager& m) {
        return m.GetGamePref().handlerPrefDataList.front().handlerCount;
    };
    // Values move to the nearest bound: with 25 levels the highest index is 24, so 99999 becomes
    // 24 and -5 becomes 0. A number too large for an int, such as 1e10, also ends at 24, and 2.5
    // loses its fraction and becomes 2. An entry of an unknown kind cannot be moved anywhere and
    // is dropped; Washing then has its default of 0 slots.
    const std::vector<Case> cases{
        {R"({"middleManCount": 1000000})", "middleManCount 1000000 is outside 1 to 32",
         [](const GameplayManager& m) { return m.GetMiddlemanCount() == 32; }},
        {R"({"manufacturerCountPairs": [{"Key": 2, "Value": 1000000}]})",
         "Washing workers 1000000 is outside 0 to 32",
         [](const GameplayManager& m) { return m.GetWorkerCount(RequestType::Washing) == 32; }},
        {R"({"upgradablePrefs": [{"requestType": 2, "currentLevel": 99999}]})",
         "Washing currentLevel 99999 is outside 0 to 24",
         [&](const GameplayManager& m) { return washingLevel(m) == 24; }},
        {R"({"upgradablePrefs": [{"requestType": 2, "currentLevel": -5}]})",
         "Washing currentLevel -5 is outside 0 to 24",
         [&](const GameplayManager& m) { return washingLevel(m) == 0; }},
        {R"({"upgradablePrefs": [{"requestType": 2, "currentLevel": 1e10}]})",
         "upgradablePrefs[0].currentLevel 10000000000.0 is not an int",
         [&](const GameplayManager& m) { return washingLevel(m) == 24; }},
        {R"({"clientCount": -1})", "clientCount -1 is outside 1 to 64",
         [](const GameplayManager& m) { return m.GetClientCapacity() == 1; }},
        {R"({"clientCount": 2.5})", "clientCount 2.5 is not an int; 2 is used",
         [](const GameplayManager& m) { return m.GetClientCapacity() == 2; }},
        {R"({"handlerPrefDataList": [{"type": 3e78, "handlerCount": 1}]})",
         "handlerPrefDataList: 1 entries of kinds that do not exist are dropped",
         [&](const GameplayManager& m) { return washingSlots(m) == 0; }},
        {R"({"handlerPrefDataList": [{"type": 2, "handlerCount": 1000000}]})",
         "Washing handlerCount 1000000 is outside 0 to 64",
         [&](const GameplayManager& m) { return washingSlots(m) == 64; }},
        {R"({"handlerPrefDataList": [{"type": 2, "multiplierList": [{"Key": 1, "Value": 1e30}]}]})",
         "Washing IncreasePrize multiplier",
         [](const GameplayManager& m) {
             // 10 is the upper bound for a multiplier, so 1e30 ends there.
             return m.GetPermanentMultiplier(UpgradeType::IncreasePrize, RequestType::Washing) ==
                    10.0f;
         }},
        {R"({"carSpeed": 1e300})", "carSpeed 1e+300 is beyond the float range",
         [](const GameplayManager& m) { return m.GetCarSpeed() == 100.0f; }},
        {R"({"workerWalkingSpeed": 0})", "workerWalkingSpeed 0 is outside 0.5 to 100",
         [](const GameplayManager& m) { return m.GetWorkerSpeed() == 0.5f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Removes the copy kept by the previous case; otherwise this one would be kept under the
        // name ending in _damaged_2.
        store.DeleteAll();
        store.SetString(GameplayManager::RecordKey("r0"), c.record);
        LogCapture log;
        ASSERT_TRUE(Launch().Init());
        EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error));
        EXPECT_TRUE(log.Contains("it is kept as game_pref_key_r0_damaged", LogLevel::Error));
        EXPECT_TRUE(c.repaired(*manager));
        // The copy holds the text as it was found, before defaults were filled in or values moved.
        EXPECT_EQ(store.GetString("game_pref_key_r0_damaged"), c.record);
        // The repaired record is stored: the next start finds nothing to repair.
        EXPECT_EQ(platform::Json(Stored("r0")), platform::Json(manager->GetGamePref()));
        // A repair that was made in memory but not stored would be repeated here and leave a
        // second copy.
        ASSERT_TRUE(Launch().Init());
        EXPECT_FALSE(store.HasKey("game_pref_key_r0_damaged_2"));
    }
}

// The key holds an integer where a text is expected. The number is kept aside as the text 7, so it
// can be looked at like any other copy.
TEST_F(GameplayManagerTest, ARecordStoredAsAnotherTypeIsKeptAside) {
    store.SetInt(GameplayManager::RecordKey("r0"), 7);
    LogCapture log;
    ASSERT_TRUE(Launch().Init());
    EXPECT_TRUE(log.Contains("is damaged (the record is not a text)", LogLevel::Error));
    EXPECT_EQ(store.GetString("game_pref_key_r0_damaged"), "7");
    EXPECT_EQ(manager->GetClientCapacity(), 1);
}

TEST_F(GameplayManagerTest, ARecordWithMissingKeysIsCompleted) {
    // The two values given differ from their defaults, which are 1 and 5, so the checks show that
    // they were read and not replaced.
    store.SetString(GameplayManager::RecordKey("r0"), R"({"clientCount": 3, "carSpeed": 6.0})");
    ASSERT_TRUE(Launch().Init());
    EXPECT_EQ(manager->GetClientCapacity(), 3);
    EXPECT_EQ(manager->GetCarSpeed(), 6.0f);
    EXPECT_EQ(manager->GetMiddlemanCount(), 1);
    EXPECT_EQ(manager->GetGamePref().upgradablePrefs.size(),
              manager->GetCurrentRunData()->upgradableDataList.size());
    // Nothing in it needed a repair.
    EXPECT_FALSE(store.HasKey("game_pref_key_r0_damaged"));
}

// A run id that the game data does not know falls back to the first run with a warning, so a save
// from other data still starts.
TEST_F(GameplayManagerTest, AnUnknownStoredRunStartsTheFirstRun) {
    store.SetString(GameplayManager::RUN_ID_KEY, "r99");
    LogCapture log;
    ASSERT_TRUE(Launch().Init());
    EXPECT_EQ(manager->GetRunId(), "r0");
    EXPECT_NE(manager->GetCurrentRunData(), nullptr);
    EXPECT_TRUE(log.Contains("The stored run 'r99' is not in the game data", LogLevel::Warning));
}

TEST_F(GameplayManagerTest, AShippedUpgradeTableThatDoesNotParseStopsTheStart) {
    // The second level of Washing has a word where the service seconds belong. The message gives
    // file, line and character position: in the third line, six begins at the fifth character.
    resources.Override("CSVs/o0/r0_upgrades.csv",
                       "Type,Unlock,Level,Cooldown,Cost,Prize,Events\nWashing,5,1,6,4,2,\n"
                       ",,2,six,5,3,\n");
    LogCapture log;
    // Init reports the failure to its caller; no run is built and no LevelStarted event is sent,
    // so nothing plays on a half-read table.
    EXPECT_FALSE(Launch().Init());
    EXPECT_TRUE(
        log.Contains("CSVs/o0/r0_upgrades.csv:3:5: service seconds 'six'", LogLevel::Error));
    EXPECT_EQ(manager->CurrentRunInstance(), nullptr);
    EXPECT_EQ(levelStarted, 0);
}

// Starts at the end of the run order, so the switch also covers the way back to the first run.
TEST_F(GameplayManagerTest, SkipNextRunBuildsTheNextRunAFrameLaterWithStartCash) {
    store.SetString(GameplayManager::RUN_ID_KEY, "r3");  // the last run of the last outer run
    ASSERT_TRUE(Launch().Init());
    Frames(2);
    wallet.cash = foundation::IdleNumber(12345.0);
    // Clears what the start itself noted, so the two entries checked later belong to the switch.
    wallet.changes.clear();
    // A handle turns null when its object is destroyed, which makes the check after the switch
    // possible; a plain pointer would dangle.
    const platform::Handle<gameplay::Run> old(manager->CurrentRunInstance());
    ASSERT_NE(old.Get(), nullptr);

    manager->SkipNextRun();
    // Were the second call to count, the game would end on r1 instead of r0, or the cash would be
    // reset twice.
    manager->SkipNextRun();  // a second press while switching changes nothing
    EXPECT_TRUE(manager->IsSwitching());
    // Until the frame runs, the old run id stays in force and no new start is announced.
    EXPECT_EQ(manager->GetRunId(), "r3");
    EXPECT_EQ(levelStarted, 1);
    Frames(1);
    EXPECT_EQ(old.Get(), nullptr);  // torn down and destroyed
    EXPECT_FALSE(manager->IsSwitching());
    EXPECT_EQ(manager->GetRunId(), "r0");  // wraps to the very first run
    EXPECT_EQ(levelStarted, 2);
    EXPECT_NE(manager->CurrentRunInstance(), nullptr);
    EXPECT_TRUE(manager->IsFirstLevel());
    EXPECT_EQ(wallet.cash, foundation::IdleNumber(6.0));
    // The old balance is taken away in full before the start cash is given: 12345 - 12345 + 6 = 6.
    // The order matters, as the reverse would wipe out the start cash.
    ASSERT_EQ(wallet.changes.size(), 2u);
    EXPECT_EQ(wallet.changes[0].first, SourceType::Reset);
    EXPECT_EQ(wallet.changes[0].second, foundation::IdleNumber(-12345.0));
    EXPECT_EQ(wallet.changes[1].first, SourceType::Default);
    EXPECT_EQ(wallet.changes[1].second, foundation::IdleNumber(6.0));
    // The old run's record stays under its own key.
    EXPECT_TRUE(store.HasKey(GameplayManager::RecordKey("r3")));

    Frames(2);
    // A finished switch must allow the next one; from r0 it leads to r1, which gets its single
    // parking entry just as a direct start does.
    manager->SkipNextRun();
    Frames(1);
    EXPECT_EQ(manager->GetRunId(), "r1");
    EXPECT_EQ(ParkEntries(manager->GetGamePref()), 1);
}

// A start rebuilds the stored workers station by station, and each new worker writes the
// worker count of every station: a flush then held no workers for the stations not rebuilt
// yet, and a kill in that window lost them for good.
TEST_F(GameplayManagerTest, EveryFlushOfAStartHoldsEveryStoredWorker) {
    // This store calls back on each save, which makes the states between two saves visible and not
    // just the last one.
    test::WatchedStore watched;
    device = &watched;
    watched.SetString(GameplayManager::RUN_ID_KEY, "r1");
    // The first launch is there to produce a complete record for r1, which is then edited and used
    // for the second.
    ASSERT_TRUE(Launch().Init());
    GamePref pref = manager->GetGamePref();
    for (auto& pair : pref.manufacturerCountPairs) {
        // Two workers per station, so a record written halfway through the rebuild would differ
        // from the full one.
        pair.Value = 2;
    }
    // With several stations there are moments when some are rebuilt and others are not, which is
    // what the test is after.
    ASSERT_GE(pref.manufacturerCountPairs.size(), 3u);
    // The comparison uses the text of the whole list, so a missing station, a changed order or a
    // wrong count shows up.
    const std::string workers = platform::Json(pref.manufacturerCountPairs).dump();
    watched.SetString(GameplayManager::RecordKey("r1"), platform::Json(pref).dump());
    watched.Save();

    std::vector<std::string> flushed;
    // Set after the record has been prepared, so the saves of the first launch and of the
    // preparation are not collected.
    watched.onSave = [&flushed](const platform::IPreferenceStore& store) {
        // The fallback of an empty object lets a save without the record be noted as null, which
        // fails the comparison below instead of throwing here.
        const auto record =
            platform::Json::parse(store.GetString(GameplayManager::RecordKey("r1"), "{}"));
        flushed.push_back(record.value("manufacturerCountPairs", platform::Json()).dump());
    };
    ASSERT_TRUE(Launch().Init());
    // Rebuilding must restore the stored counts exactly and not add the new workers to them.
    EXPECT_EQ(platform::Json(manager->GetGamePref().manufacturerCountPairs).dump(), workers);
    for (size_t i = 0; i < flushed.size(); ++i) {
        EXPECT_EQ(flushed[i], workers) << "flush " << i + 1 << " of " << flushed.size();
    }
    // The watched store and the list its callback fills are local to this test, so the session
    // using them has to end before they go out of scope.
    EndSession();
    // The fixture outlives the local store, so its pointer is set back to the member.
    device = &store;
}

// Once a switch is under way the next run may still fail to build (here its lot template makes
// no run). The player then stays on the run that was left, built again, with its run id and
// level index; nothing of the failed switch reaches the store, and the cause is logged.
TEST_F(GameplayManagerTest, ANextRunThatCannotBeBuiltKeepsTheRunThatWasLeft) {
    ASSERT_TRUE(Launch().Init());
    Frames(2);
    wallet.cash = foundation::IdleNumber(500.0);
    // Replaces the template of r1 with one that adds nothing to its object, so building succeeds
    // up to the point where a run is expected. It is done after Launch, which registers the
    // working template.
    scene->Templates().Register(RunBaseSo::Instance()->GetRun("r1")->levelTemplate,
                                [](platform::GameObject&, const platform::Json&) {});
    // Started after Init, so the errors of a start without screens are not in it.
    LogCapture log(LogLevel::Error);
    manager->SkipNextRun();
    // The hand-over advances the level index in between, as the charging screen does.
    foundation::MeroPrefAdapter::SetInt(MeroGameManager::LevelSaveString, 1);
    foundation::MeroPrefAdapter::Save();
    Frames(1);

    EXPECT_TRUE(log.Contains("The next run 'r1' could not be built")) << log.lines.size();
    EXPECT_FALSE(manager->IsSwitching());
    EXPECT_EQ(manager->GetRunId(), "r0");
    // The index was raised to 1 and saved in between. It must go back to 0, or it would disagree
    // with the run that is played.
    EXPECT_EQ(MeroGameManager::GetLevelIndex(), 0);
    ASSERT_NE(manager->CurrentRunInstance(), nullptr);
    EXPECT_EQ(wallet.cash, foundation::IdleNumber(500.0));  // no start cash for a run not begun
    // Looks at the saved state rather than the current one, as a restart would. The fallbacks r0
    // and 0 accept a key that is absent as well as one with the right value.
    const platform::MemoryPreferenceStore saved = store.LastSaved();
    EXPECT_EQ(saved.GetString(GameplayManager::RUN_ID_KEY, "r0"), "r0");
    EXPECT_EQ(saved.GetInt(MeroGameManager::LevelSaveString, 0), 0);
    // The next start plays the same run.
    ASSERT_TRUE(Launch().Init());
    EXPECT_EQ(manager->GetRunId(), "r0");
}

}  // namespace
}  // namespace carlot::gameplay
