#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clientsystem/lot_services.h"
#include "foundation/idle_number.h"
#include "foundation/singletons.h"
#include "gameplay/game_pref.h"
#include "gameplay/gameplay_data.h"
#include "gameplay/pref_data.h"
#include "tasks/task_manager.h"

namespace carlot::economy {
class ICurrentRunInfo;
}

namespace carlot::gameplay {

class Run;
class RunGenerator;
struct RunAssetData;

/* The gameplay facade: loads the game data tree and the current run's progress record, builds
   the run and its task list, and switches to the next run. It is the only owner of the
   progress record: the run and the task list read and write it through the getter and setter
   contracts, and every setter saves the whole record. */
class GameplayManager : public foundation::SceneSingleton<GameplayManager>,
                        public IPrefDataGetter,
                        public IPrefDataSetter,
                        public tasks::ICompletedTasksRecord {
public:
    static constexpr const char* GAME_PREF_PREFIX = "game_pref_key";
    static constexpr const char* RUN_ID_KEY = "run_id_key";
    static constexpr const char* DEFAULT_RUN_ID = "r0";
    /* Parking places every run but the first offers. */
    static constexpr int kParkHandlerCount = 40;
    /* Cash the player holds at the start of a run after a switch. */
    static constexpr double kRunStartCash = 6.0;

    GameplayManager();
    ~GameplayManager() override;

    /* The store key of a run's progress record: "game_pref_key_" + run id. */
    static std::string RecordKey(const std::string& runId);

    /* Start-up: game data, the current run with its record and tasks, screens, tutorial on
       the first level, then `LevelStarted`. False (logged) when the shipped data cannot carry
       a run. */
    bool Init();
    /* Tears the current run down and builds the next one a frame later. Ignored while a
       switch is under way. From here until the next run is built and its start cash given,
       flushes are held, so the run id, the level index (advanced by the hand-over in between)
       and the cash reach the store in one flush, or not at all. If the next run cannot be
       built, the run id and level index go back to the run that was left, which is built
       again; the cause is logged. */
    void SkipNextRun();
    /* True between the tear-down of `SkipNextRun` and the start of the next run. */
    bool IsSwitching() const { return _switching; }

    Run* CurrentRunInstance() const;
    tasks::TaskManager* TaskManager() const { return _taskManager.get(); }
    const Gameplay* GetGameplay() const { return _gameplay; }
    const GamePref& GetGamePref() const { return _gamePref; }

    /* The stored run id; "r0" when none is stored. */
    std::string GetRunId() const;
    /* The asset record of the run after the current one. */
    const RunAssetData* GetNextRunAssetData() const;
    bool IsFirstLevel() const;
    bool IsRunCompleted() const;
    bool IsFirstTaskAffordable() const;
    bool IsAllTaskCompleted() const;
    float GetWorkerSpeed() const { return _gamePref.workerWalkingSpeed; }
    float GetCarSpeed() const { return _gamePref.carSpeed; }
    /* 1 unless the record holds a multiplier of that kind for the station. */
    float GetPermanentMultiplier(UpgradeType upgradeType, RequestType requestType) const;

    // IPrefDataGetter
    RunData* GetCurrentRunData() override;
    const RunAssetData* GetCurrentRunAssetData() const override;
    int GetMiddlemanCount() const override { return _gamePref.middleManCount; }
    int GetClientCapacity() const override { return _gamePref.clientCount; }
    std::vector<HandlerPrefData>& GetHandlerPref() override {
        return _gamePref.handlerPrefDataList;
    }
    const UpgradablePref* GetUpgradablePref(RequestType type) const override;
    int GetWorkerCount(RequestType type) const override;

    // IPrefDataSetter (each saves)
    void SetUpgradablePref(RequestType requestType, UpgradeType upgradeType, int level) override;
    /* Saves once, after noting every kind. */
    void SetUpgradablePrefs(RequestType requestType, const std::vector<UpgradeType>& upgradeTypes,
                            int level) override;
    void SetMiddlemanCount(int count) override;
    void SetHandlerPref(RequestType type, int count) override;
    void SetTaskPref(const TaskPref& taskPref) override;
    /* The task list's record: the same as SetTaskPref with those ids. */
    void SetCompletedTasks(std::vector<std::string> taskIds) override;
    void SetWorkerCount(int count, RequestType type) override;
    void SetClientCapacity(int number) override;

    void MultiplyWorkerSpeed(float factor);
    void MultiplyCarSpeed(float factor);
    /* The station's (or, for `All`, every upgradable station's) multiplier of that kind
       becomes `multiplier`, replacing any earlier one; saves once. */
    void SetPermanentMultiplier(UpgradeType upgradeType, RequestType requestType, float multiplier);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    /* Notes the level in the record without saving; false (with a warning) when the record has
       no such station. */
    bool NoteUpgradableLevel(RequestType requestType, UpgradeType upgradeType, int level);
    /* The inner start of the current run: stations, record, run, tasks, home screen, camera.
       False with the cause when the run cannot be built. */
    bool InitRun(std::string& cause);
    /* The record stored for the run, completed from its default record and repaired to what
       the run can play; a damaged or repaired one is kept aside as it was stored. */
    GamePref LoadRecord(const std::string& runId, const RunData& runData) const;
    /* Writes the record and flushes; while the run is being built only notes that it is due. */
    void Save();
    void FinishSwitch();
    /* Ends the flush hold of a switch, if one is held. */
    void ReleaseSwitchHold();
    HandlerPrefData* FindHandlerPref(RequestType type);

    Gameplay* _gameplay = nullptr;
    GamePref _gamePref;
    std::string _loadedRunId;
    std::unique_ptr<RunGenerator> _runGenerator;
    std::unique_ptr<tasks::TaskManager> _taskManager;
    std::unique_ptr<clientsystem::IGameContext> _context;
    std::unique_ptr<economy::ICurrentRunInfo> _runInfo;
    bool _switching = false;
    /* Flushes are held from the tear-down of a switch to the end of its delayed part. */
    bool _switchHold = false;
    /* The level index when the switch began, restored if the next run cannot be built. */
    int _levelBeforeSwitch = 0;
    /* While the run rebuilds its stored slots and workers, each of which would write the
       record with the counts of the stations not rebuilt yet, the record is written once at
       the end instead. */
    bool _buildingRun = false;
    bool _saveDue = false;
};

}  // namespace carlot::gameplay
