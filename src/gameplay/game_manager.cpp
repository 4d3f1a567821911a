/*
 * Drives the level flow of a scene: keeps the stored level index, raises the level notifications,
 * sets up the device and screens, and passes level results to analytics. A level command such as
 * SkipLevel stores the new index and then calls the virtual OnLevelInitialized, through which
 * GameManager raises the scene's notification. App listens to the start, fail and complete
 * notifications while enabled and turns each into a report built from the stored index. That index
 * is the state these classes share, so it has to be written before anything that reads it is
 * notified.
 */
#include "gameplay/game_manager.h"

#include "foundation/event_system_manager.h"
#include "foundation/mero_pref_adapter.h"
#include "foundation/saturating.h"
#include "foundation/scene_services.h"
#include "foundation/singletons.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/screens.h"
#include "platform/analytics.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/publisher.h"
#include "services/halyard_event_manager.h"

namespace carlot::gameplay {

namespace {

// Listener tags of App.
constexpr int kLevelStartTag = 1;
// Add and Remove must be given the same tag for the same listener, since apart from the owner the
// tag is all that tells App's listeners apart.
constexpr int kLevelFailTag = 2;
constexpr int kLevelCompleteTag = 3;
constexpr int kServiceInitializedTag = 4;
constexpr int kServiceOpenTag = 5;
constexpr int kRemoteConfigTag = 6;

/* Switches the scene's screen registry on; logs its absence as a missing scene service. */
void InitializeScreenRegistry(platform::Scene& scene) {
    if (IScreenRegistry* screens = scene.GetService<IScreenRegistry>()) {
        screens->Initialize();
    } else {
        platform::Log::Error("An instance of UiManager is needed in the scene, but there is none.");
    }
}

}  // namespace

// ---- MeroGameManager ----

int MeroGameManager::GetLevelIndex() {
    return foundation::MeroPrefAdapter::GetInt(LevelSaveString);
}

std::string MeroGameManager::GetLevelString() {
    // The saturating add keeps the one-based number within int even when the stored index is
    // already INT_MAX.
    return platform::FormatText("level_{0}",
                                {std::to_string(foundation::SaturatingAdd(GetLevelIndex(), 1))});
}

void MeroGameManager::SaveLevel(int targetLevel) {
    // Both conditions count: outside the tools ShouldSaveProgress has no effect. The level
    // commands below still call OnLevelInitialized after this early return, so SkipLevel then
    // initialises the level that was already stored.
    if (RunningInEditor && !ShouldSaveProgress) {
        platform::Log::Info("ShouldSaveProgress is false. Saving is disabled.");
        return;
    }
    foundation::GamePrefs& prefs = foundation::MeroPrefAdapter::Of(GetScene());
    prefs.SetInt(LevelSaveString, targetLevel);
    prefs.Save();
}

void MeroGameManager::PreviousLevel() {
    // The index is saved first because a listener of the initialise notification may read
    // GetLevelIndex and must find the new level there. SkipLevel and JumpToLevel keep the same
    // order.
    SaveLevel(foundation::SaturatingAdd(GetLevelIndex(), -1));
    OnLevelInitialized();
}

void MeroGameManager::RestartLevel() {
    // Nothing is saved here, so the stored index stays and the same level is initialised again.
    OnLevelInitialized();
}

void MeroGameManager::SkipLevel() {
    SaveLevel(foundation::SaturatingAdd(GetLevelIndex(), 1));
    OnLevelInitialized();
}

void MeroGameManager::JumpToLevel(int targetLevel) {
    SaveLevel(targetLevel);
    OnLevelInitialized();
}

namespace {
// These empty types carry no data. Each is a distinct template argument, which gives the four
// accessors below separate notifications.
struct LevelInitializeTag {};
struct LevelStartTag {};
struct LevelFailTag {};
struct LevelCompleteTag {};
}  // namespace

GameEvents& MeroGameManager::OnLevelInitialize(platform::Scene& scene) {
    return foundation::SceneNotification<LevelInitializeTag>(scene);
}

GameEvents& MeroGameManager::OnLevelStart(platform::Scene& scene) {
    return foundation::SceneNotification<LevelStartTag>(scene);
}

GameEvents& MeroGameManager::OnLevelFail(platform::Scene& scene) {
    return foundation::SceneNotification<LevelFailTag>(scene);
}

GameEvents& MeroGameManager::OnLevelComplete(platform::Scene& scene) {
    return foundation::SceneNotification<LevelCompleteTag>(scene);
}

// ---- GameManager ----

GameManager* GameManager::Instance() {
    platform::Scene* scene = foundation::RunningSceneFor(foundation::TypeName<GameManager>());
    // The overload takes a reference, so a null scene has to be caught before the call.
    return scene != nullptr ? Instance(*scene) : nullptr;
}

GameManager* GameManager::Instance(platform::Scene& scene) {
    GameManager* found = foundation::FindKept<GameManager>(scene);
    if (found == nullptr) {
        platform::Log::Error("An instance of " + foundation::TypeName<GameManager>() +
                             " is needed in the scene, but there is none.");
    }
    return found;
}

void GameManager::Awake() {
    // The services are optional: a scene without the device or resolution service skips that step,
    // and only a missing screen registry is logged.
    if (platform::IDeviceService* device = GetScene().GetService<platform::IDeviceService>()) {
        device->SetKeepScreenOn(true);
        device->SetMultiTouchEnabled(false);
    }
    if (IScreenResolution* resolution = GetScene().GetService<IScreenResolution>()) {
        resolution->Init();
    }
    InitializeScreenRegistry(GetScene());
}

void GameManager::Start() {
    // A missing gameplay manager is logged but does not end the method, so the top bar is shown
    // either way. When there is one, its Init runs before the top bar is shown.
    if (GameplayManager* gameplay = m_gameplayManager.Get()) {
        gameplay->Init();
    } else {
        platform::Log::Error("The game manager has no gameplay manager: nothing starts.");
    }
    TopBarOf(GetScene()).Show({});
}

void GameManager::OnLevelInitialized() {
    OnLevelInitialize(GetScene()).Raise();
}

void GameManager::OnLevelStarted() {
    OnLevelStart(GetScene()).Raise();
}

void GameManager::OnLevelCompleted() {
    // The scene notification, which App reports from, is raised ahead of the LevelCompleted event
    // on the bus.
    OnLevelComplete(GetScene()).Raise();
    foundation::EventSystemManager::Of(GetScene()).InvokeEvent(foundation::EventId::LevelCompleted);
}

void GameManager::OnLevelFailed() {
    OnLevelFail(GetScene()).Raise();
}

// Does not call the base Start, so no gameplay manager is initialised and the home screen is shown
// in place of the top bar.
void TestGameManager::Start() {
    InitializeScreenRegistry(GetScene());
    HomeScreenOf(GetScene()).Show({});
}

// ---- App ----

void App::OnEnable() {
    if (platform::IPublisherService* publisher =
            GetScene().GetService<platform::IPublisherService>()) {
        // Removing before adding keeps a single listener however often the component is enabled.
        // It matters here because OnDisable leaves the publisher's listeners registered; they
        // capture nothing and only write to the log.
        publisher->OnInitialized.Remove(this, kServiceInitializedTag);
        publisher->OnInitialized.Add(
            this, []() { platform::Log::Info("Halyard Initialized"); }, kServiceInitializedTag);
        publisher->OnOpenResult.Remove(this, kServiceOpenTag);
        publisher->OnOpenResult.Add(
            this,
            [](const platform::PublisherOpenResult& result) {
                platform::Log::Info(
                    std::string("Halyard Open Result, we can start the game or show gdpr -> ") +
                    (result.consentRequired ? "True" : "False"));
            },
            kServiceOpenTag);
        publisher->OnRemoteConfigLoaded.Remove(this, kRemoteConfigTag);
        publisher->OnRemoteConfigLoaded.Add(
            this,
            []() {
                platform::Log::Info(
                    "Halyard Remote Config Loaded, we can retrieve configuration params via "
                    "RemoteConfig.GetInstance().Get() or other variant methods..");
            },
            kRemoteConfigTag);
    }
    MeroGameManager::OnLevelStart(GetScene()).Remove(this, kLevelStartTag);
    MeroGameManager::OnLevelStart(GetScene())
        .Add(
            this, [this]() { ReportLevel(platform::LevelReportKind::Started); }, kLevelStartTag);
    MeroGameManager::OnLevelFail(GetScene()).Remove(this, kLevelFailTag);
    MeroGameManager::OnLevelFail(GetScene())
        .Add(
            this, [this]() { ReportLevel(platform::LevelReportKind::Failed); }, kLevelFailTag);
    MeroGameManager::OnLevelComplete(GetScene()).Remove(this, kLevelCompleteTag);
    MeroGameManager::OnLevelComplete(GetScene())
        .Add(
            this, [this]() { ReportLevel(platform::LevelReportKind::Completed); },
            kLevelCompleteTag);
}

// The level listeners capture `this`, so they must not outlast the component. While it is disabled
// no level is reported.
void App::OnDisable() {
    MeroGameManager::OnLevelStart(GetScene()).Remove(this, kLevelStartTag);
    MeroGameManager::OnLevelFail(GetScene()).Remove(this, kLevelFailTag);
    MeroGameManager::OnLevelComplete(GetScene()).Remove(this, kLevelCompleteTag);
}

MeroGameManager* App::GameManagerOfScene() {
    // An empty handle leads to a new search, so a manager that appears after a failed lookup is
    // still found by the next report.
    if (MeroGameManager* cached = _meroGameManager.Get()) {
        return cached;
    }
    _meroGameManager = GetScene().FindObjectOfType<MeroGameManager>(true);
    return _meroGameManager.Get();
}

void App::ReportLevel(platform::LevelReportKind kind) {
    // The manager serves only as a gate here: the level values below come from static methods that
    // read the stored index.
    if (GameManagerOfScene() == nullptr) {
        return;
    }
    platform::IAnalyticsService* analytics = services::HalyardEventManager::Service();
    if (analytics == nullptr) {
        return;
    }
    // The number and the text name the same level: stored index 0 is reported as 1 and "level_1".
    analytics->ReportLevel(kind, foundation::SaturatingAdd(MeroGameManager::GetLevelIndex(), 1),
                           MeroGameManager::GetLevelString(), GetTime().unscaledTime);
}

}  // namespace carlot::gameplay
