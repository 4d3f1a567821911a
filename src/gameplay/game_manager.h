#pragma once

#include <string>

#include "foundation/saturating.h"
#include "platform/analytics.h"
#include "platform/notification.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace carlot::gameplay {

class GameplayManager;

/* A parameterless multicast notification for the level events. */
using GameEvents = platform::Notification<>;

/* Level bookkeeping shared by the game managers: the stored level index and the four level
   notifications of the scene. */
class MeroGameManager : public platform::Component {
public:
    static constexpr const char* LevelSaveString = "level";

    static GameEvents& OnLevelInitialize(platform::Scene& scene);
    static GameEvents& OnLevelStart(platform::Scene& scene);
    static GameEvents& OnLevelFail(platform::Scene& scene);
    static GameEvents& OnLevelComplete(platform::Scene& scene);

    /* Set by the design tools while they run the game; with `ShouldSaveProgress` false the
       level index is then never stored. */
    bool RunningInEditor = false;
    bool ShouldSaveProgress = true;

    virtual void OnLevelInitialized() = 0;
    virtual void OnLevelStarted() = 0;
    virtual void OnLevelCompleted() = 0;
    virtual void OnLevelFailed() = 0;
    /* Stores and flushes the level index (unless saving is switched off in the tools). */
    virtual void SaveLevel(int targetLevel);

    /* The stored zero-based level index (0 when never written). */
    static int GetLevelIndex();
    static int GetLevel() { return foundation::SaturatingAdd(GetLevelIndex(), 1); }
    /* "level_" + level number: index 0 gives "level_1". */
    static std::string GetLevelString();

    void PreviousLevel();
    void RestartLevel();
    void SkipLevel();
    void JumpToLevel(int targetLevel);

    static void LevelInitialized(platform::Scene& scene) { OnLevelInitialize(scene).Raise(); }
    static void LevelStart(platform::Scene& scene) { OnLevelStart(scene).Raise(); }
    static void LevelFail(platform::Scene& scene) { OnLevelFail(scene).Raise(); }
    static void LevelComplete(platform::Scene& scene) { OnLevelComplete(scene).Raise(); }
};

/* The entry point the engine starts: sets the device and screens up at creation and hands over
   to the gameplay manager at start. */
class GameManager : public MeroGameManager {
public:
    /* The scene's gameplay manager (set when the scene is built). */
    platform::Handle<GameplayManager> m_gameplayManager;

    /* The running scene's (or `scene`'s) game manager, kept by the scene once found; nullptr
       (logged) when there is none. */
    static GameManager* Instance();
    static GameManager* Instance(platform::Scene& scene);

    void OnLevelInitialized() override;
    void OnLevelStarted() override;
    /* Raises OnLevelComplete, then posts `LevelCompleted` on the event bus. */
    void OnLevelCompleted() override;
    void OnLevelFailed() override;

    void Dev_CompleteLevel() { OnLevelCompleted(); }
    void Dev_FailLevel() { OnLevelFailed(); }

protected:
    void Awake() override;
    void Start() override;
};

/* A game manager for trying screens: it starts the screen registry and the home screen and
   its level operations do nothing. */
class TestGameManager : public GameManager {
public:
    void OnLevelInitialized() override {}
    void OnLevelStarted() override {}
    void OnLevelCompleted() override {}
    void OnLevelFailed() override {}

protected:
    void Start() override;
};

/* Wires the publisher service's start-up callbacks and reports the level notifications to
   analytics. */
class App : public platform::Component {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /* The scene's game manager, looked up on first use and kept while it lives. */
    MeroGameManager* GameManagerOfScene();
    void ReportLevel(platform::LevelReportKind kind);

    platform::Handle<MeroGameManager> _meroGameManager;
};

}  // namespace carlot::gameplay
