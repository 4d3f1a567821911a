/*
 * Starts the current run, keeps its progress record and moves the game on to the next run. `Init`
 * fetches the data tree and calls `InitRun`, which goes from the stored run id to stations,
 * record, lot, tasks, home screen and camera. Setters change the single `_gamePref` in memory and
 * go through `Save`, which writes the whole record or postpones that while the lot is generated. A
 * switch has two halves: `SkipNextRun` tears down and holds flushes, and the delayed
 * `FinishSwitch` builds the next run, or the former one again, and ends the hold. Two adapters
 * registered in `Awake` answer the lot and the economy.
 */
#include "gameplay/gameplay_manager.h"

#include <algorithm>

#include "economy/current_run_info.h"
#include "foundation/delayed_action_runner.h"
#include "foundation/event_system_manager.h"
#include "foundation/mero_pref_adapter.h"
#include "gameplay/camera_rig.h"
#include "gameplay/game_manager.h"
#include "gameplay/run.h"
#include "gameplay/run_asset_data.h"
#include "gameplay/run_generator.h"
#include "gameplay/screens.h"
#include "gameplay/tutorial.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "services/halyard_event_manager.h"
#include "tasks/task_manager.h"

namespace carlot::gameplay {

namespace {

// ---- Screens, camera and tutorial (built by their own subsystems; absent ones are reported) --

void InitCamera(platform::Scene& scene, const RunAssetData* asset) {
    // Without an asset record there are no bounds or start point to pass on, so the camera is left
    // as it is and nothing is logged here.
    if (asset == nullptr) {
        return;
    }
    if (ICameraRig* camera = scene.GetService<ICameraRig>()) {
        camera->Init(asset->bounds, asset->startPoint);
    } else {
        platform::Log::Error(
            "An instance of CameraController is needed in the scene, but there is none.");
    }
}

/* What the lot asks of the game around it, answered by the gameplay manager. The tutorial's
   task flag and step belong to the tutorial; in a scene without one they are kept here. */
class GameplayContext final : public clientsystem::IGameContext {
public:
    // The bare pointer is enough because the manager owns this object through `_context`.
    explicit GameplayContext(GameplayManager& manager) : _manager(&manager) {}

    bool IsFirstLevel() const override { return _manager->IsFirstLevel(); }
    bool IsFirstTaskAffordable() const override { return _manager->IsFirstTaskAffordable(); }
    bool IsAllTaskCompleted() const override { return _manager->IsAllTaskCompleted(); }
    float GetWorkerSpeed() const override { return _manager->GetWorkerSpeed(); }
    float GetPermanentMultiplier(UpgradeType upgradeType, RequestType requestType) const override {
        return _manager->GetPermanentMultiplier(upgradeType, requestType);
    }
    void SetPermanentMultiplier(UpgradeType upgradeType, RequestType requestType,
                                float multiplier) override {
        _manager->SetPermanentMultiplier(upgradeType, requestType, multiplier);
    }
    void MultiplyWorkerSpeed(float factor) override { _manager->MultiplyWorkerSpeed(factor); }
    void MultiplyCarSpeed(float factor) override { _manager->MultiplyCarSpeed(factor); }
    int GetTaskTutorialTriggered() const override { return Tutorial().GetTaskTutorialTriggered(); }
    void SetTaskTutorialTriggered(int value) override {
        Tutorial().SetTaskTutorialTriggered(value);
    }
    void SetTutorialStep(int step) override { Tutorial().SetCurrentStep(step); }
    void SendAnalyticsEvent(const std::string& name, const platform::Json& parameters) override {
        services::HalyardEventManager::SendEvent(name, parameters);
    }

private:
    // Looks the tutorial up on every call, so one that registers later is used from then on.
    // Values set before that stay in `_kept` and are not handed over. `_kept` is mutable because
    // the const getters also return it through this reference.
    ITutorial& Tutorial() const {
        ITutorial* tutorial = _manager->GetScene().GetService<ITutorial>();
        return tutorial != nullptr ? *tutorial : _kept;
    }

    GameplayManager* _manager;
    mutable KeptTutorialState _kept;
};

/* What the economy reads of the run being played, answered by the current run. */
class GameplayRunInfo final : public economy::ICurrentRunInfo {
public:
    explicit GameplayRunInfo(const GameplayManager& manager) : _manager(&manager) {}

    foundation::IdleNumber GetTipProfit() const override {
        const Run* run = _manager->CurrentRunInstance();
        return run != nullptr ? run->GetTipProfit() : foundation::IdleNumber();
    }
    bool IsFirstStationLocked() const override {
        const Run* run = _manager->CurrentRunInstance();
        // The two missing cases differ: no run counts as locked, while a run without a first
        // station counts as not locked.
        if (run == nullptr) {
            return true;
        }
        const clientsystem::HandlerFactory* first = run->GetFirstFactory();
        return first != nullptr && first->IsLocked();
    }
    int GetLevelIndex() const override { return MeroGameManager::GetLevelIndex(); }

private:
    const GameplayManager* _manager;
};

}  // namespace

GameplayManager::GameplayManager() = default;

GameplayManager::~GameplayManager() = default;

std::string GameplayManager::RecordKey(const std::string& runId) {
    return std::string(GAME_PREF_PREFIX) + "_" + runId;
}

void GameplayManager::Awake() {
    // Both adapters are registered here, ahead of `Init`, so they can be asked before a run
    // exists; the queries behind them therefore have to cope with a null run, task list or data
    // tree.
    _context = std::make_unique<GameplayContext>(*this);
    GetScene().Services().Set<clientsystem::IGameContext>(_context.get());
    _runInfo = std::make_unique<GameplayRunInfo>(*this);
    GetScene().Services().Set<economy::ICurrentRunInfo>(_runInfo.get());
}

void GameplayManager::OnDestroy() {
    // The scene holds bare pointers to objects that die with this manager, so they are withdrawn
    // here. The comparison leaves a service alone if another object has been registered in its
    // place.
    if (GetScene().GetService<clientsystem::IGameContext>() == _context.get()) {
        GetScene().Services().Set<clientsystem::IGameContext>(nullptr);
    }
    if (GetScene().GetService<economy::ICurrentRunInfo>() == _runInfo.get()) {
        GetScene().Services().Set<economy::ICurrentRunInfo>(nullptr);
    }
    if (_taskManager) {
        _taskManager->DeInit();
    }
    // Covers a manager destroyed between the two halves of a switch, when `FinishSwitch` has not
    // yet ended the hold.
    ReleaseSwitchHold();
}

// ---- start-up and run switch ----

bool GameplayManager::Init() {
    LocalGameplayData* data = LocalGameplayData::Instance(GetScene());
    if (data == nullptr) {
        platform::Log::Error("Start-up stopped: the game data tree could not be loaded.");
        return false;
    }
    // The tree belongs to the asset singleton and is only borrowed. It has to be set before
    // `InitRun`, which uses it unchecked; until then `IsFirstLevel` answers false and
    // `GetCurrentRunData` null.
    _gameplay = &data->GetGameplay();
    std::string cause;
    if (!InitRun(cause)) {
        platform::Log::Error("Start-up stopped: " + cause + ".");
        return false;
    }
    if (IsFirstLevel()) {
        if (ITutorial* tutorial = GetScene().GetService<ITutorial>()) {
            // The tutorial gives the buttons back when it ends; without one they stay.
            HomeScreenOf(GetScene()).SetAllButtons(false);
            tutorial->Init();
        } else {
            platform::Log::Error(
                "No instance of TutorialBaseSo found: the tutorial does not start.");
        }
    } else {
        HomeScreenOf(GetScene()).SetAllButtons(true);
    }
    // Sent last, so listeners find the run, its tasks and the home screen already in place.
    foundation::EventSystemManager::Of(GetScene()).InvokeEvent(foundation::EventId::LevelStarted);
    return true;
}

bool GameplayManager::InitRun(std::string& cause) {
    // A stored run id that names no run (removed by an update, or damaged) starts the first run.
    std::string runId = GetRunId();
    if (_gameplay->FindRun(runId) == nullptr) {
        const std::string first = _gameplay->GetFirstRunId();
        if (first.empty()) {
            cause = "the game data tree holds no run";
            return false;
        }
        platform::Log::Warning("The stored run '" + runId + "' is not in the game data; run '" +
                               first + "' starts instead.");
        runId = first;
        // The replacement id must go back into the store, because `IsFirstLevel` and the asset
        // lookup read the id from there again and would otherwise still work with the unknown run.
        foundation::MeroPrefAdapter::Of(GetScene()).Store().SetString(RUN_ID_KEY, runId);
    }
    RunData* runData = _gameplay->FindRun(runId);
    const std::string outerRunId = _gameplay->GetOuterRunId(runId);

    // 1. Stations from the run's upgrade table.
    runData->upgradableDataList = UpgradeDataInitializer::InitUpgradableDataList(runId, outerRunId);
    if (runData->upgradableDataList.empty()) {
        cause = "run '" + runId + "' has no stations";
        return false;
    }

    // 2. Progress record; every run but the first has the parking places, once.
    _loadedRunId = runId;
    _gamePref = LoadRecord(runId, *runData);
    // A record that already has parking keeps its own count. The addition is made in memory and
    // reaches the store with the next save.
    if (!IsFirstLevel() && FindHandlerPref(RequestType::Park) == nullptr) {
        HandlerPrefData park;
        park.type = RequestType::Park;
        park.handlerCount = kParkHandlerCount;
        _gamePref.handlerPrefDataList.push_back(std::move(park));
    }

    // 3. Run.
    _runGenerator = std::make_unique<RunGenerator>(GetScene());
    _runGenerator->Init(this, this);
    // Setters called during generation end in `Save`, which merely raises `_saveDue` while this
    // flag is up. The flag must be down again before the check below, or the postponed write would
    // be postponed once more.
    _buildingRun = true;
    _runGenerator->Generate();
    _buildingRun = false;
    if (CurrentRunInstance() == nullptr) {
        // The failed build may have changed part of the record, so the pending write is dropped
        // and the stored record stays as it was.
        _saveDue = false;
        cause = "the lot of run '" + runId + "' could not be made";
        return false;
    }
    if (_saveDue) {
        _saveDue = false;
        Save();
    }

    // 4. Tasks.
    _taskManager = std::make_unique<tasks::TaskManager>();
    _taskManager->Init(CurrentRunInstance(), runId, outerRunId, _gamePref.taskPref.CompletedTasks,
                       this);

    // 5. Home screen. 6. Camera.
    HomeScreenOf(GetScene()).Init(_taskManager.get());
    InitCamera(GetScene(), GetCurrentRunAssetData());
    return true;
}

GamePref GameplayManager::LoadRecord(const std::string& runId, const RunData& runData) const {
    const GamePref defaults(runData);
    const std::string key = RecordKey(runId);
    const std::string text = foundation::MeroPrefAdapter::Of(GetScene()).GetString(key);
    // An empty text has two meanings. Without a key the run has never been saved, and the defaults
    // are returned silently; with a key the stored value is not usable text, and it goes on to be
    // treated as damaged.
    if (text.empty() && !foundation::MeroPrefAdapter::Of(GetScene()).HasKey(key)) {
        return defaults;
    }
    std::string error = "the record is not a text";
    std::vector<std::string> repairs;
    std::optional<GamePref> stored =
        text.empty() ? std::nullopt : GamePref::FromStoredText(text, defaults, &error, &repairs);
    if (stored) {
        // Reading the text and fitting it to the run can each report changes. The stored record is
        // returned untouched only when both lists are empty; a single entry from either one leads
        // to the copy and the log below.
        const std::vector<std::string> clamped = stored->Repair(runData);
        repairs.insert(repairs.end(), clamped.begin(), clamped.end());
        if (repairs.empty()) {
            return *stored;
        }
    }
    // Keep what was stored where it cannot be overwritten, then go on with the repaired record
    // or the default one.
    const std::string aside = foundation::MeroPrefAdapter::Of(GetScene()).KeepAside(key);
    if (stored) {
        std::string changes;
        for (const std::string& repair : repairs) {
            // Puts the separator before all but the first entry, so two repairs "a" and "b" read
            // "a; b".
            changes += (changes.empty() ? "" : "; ") + repair;
        }
        // The repaired record is written back at once, so the next load starts from the repaired
        // values. In the damaged case the default is just returned, and a later `Save` stores it
        // under this key.
        foundation::MeroPrefAdapter::Of(GetScene()).SetJson(key, *stored);
        platform::Log::Error("The progress record " + key + " holds values the run cannot play (" +
                             changes + "); it is kept as " + aside +
                             " and the run goes on with them repaired.");
    } else {
        platform::Log::Error("The progress record " + key + " is damaged (" + error +
                             "); it is kept as " + aside + " and the run starts from the default.");
    }
    foundation::MeroPrefAdapter::Of(GetScene()).Save();
    return stored ? *stored : defaults;
}

void GameplayManager::SkipNextRun() {
    if (_switching) {
        return;
    }
    // Checked before anything is changed: without the runner `FinishSwitch` would not be
    // scheduled, and the game would be left with a run torn down and its flushes held.
    foundation::DelayedActionRunner* runner = foundation::DelayedActionRunner::Instance(GetScene());
    if (runner == nullptr) {
        return;
    }
    _switching = true;
    // Read before the tear-down, because the index may have moved on by the time `FinishSwitch`
    // needs it for going back.
    _levelBeforeSwitch = MeroGameManager::GetLevelIndex();
    foundation::MeroPrefAdapter::Of(GetScene()).HoldSaves();
    _switchHold = true;
    if (IsFirstLevel()) {
        if (ITutorial* tutorial = GetScene().GetService<ITutorial>()) {
            tutorial->DeInit();
        }
    }
    // Run and task list are shut down but not destroyed here; `InitRun` replaces them later. The
    // stored run id is still the old one, so whatever asks for the current run during the
    // tear-down gets the run being left.
    if (Run* run = CurrentRunInstance()) {
        run->DeInit();
    }
    if (_taskManager) {
        _taskManager->DeInit();
    }
    runner->InvokeEndOfFrame([this]() { FinishSwitch(); }, 1, this);
}

void GameplayManager::FinishSwitch() {
    _switching = false;
    // Read before the store is overwritten, as it is both the starting point for the next id and
    // the way back. After the last run, `next` is the first run again.
    const std::string previous = GetRunId();
    const std::string next = _gameplay->GetNextRunId(previous);
    foundation::MeroPrefAdapter::Of(GetScene()).Store().SetString(RUN_ID_KEY, next);
    std::string cause;
    if (!InitRun(cause)) {
        // Back to the run that was left, so the game goes on there and the next start works.
        platform::Log::Error("The next run '" + next + "' could not be built (" + cause +
                             "); run '" + previous + "' and level index " +
                             std::to_string(_levelBeforeSwitch) + " are kept.");
        // The id must be back in the store before `InitRun` is called again, since that method
        // takes its run from there. Id and level index are restored together so that they keep
        // describing the same run. The wallet is not touched on this path and `LevelStarted` is
        // not sent.
        foundation::MeroPrefAdapter::Of(GetScene()).Store().SetString(RUN_ID_KEY, previous);
        foundation::MeroPrefAdapter::Of(GetScene())
            .SetInt(MeroGameManager::LevelSaveString, _levelBeforeSwitch);
        foundation::MeroPrefAdapter::Of(GetScene()).Save();
        if (!InitRun(cause)) {
            platform::Log::Error("The run '" + previous + "' could not be built again: " + cause +
                                 ".");
        }
        ReleaseSwitchHold();
        return;
    }
    clientsystem::IWallet& wallet = clientsystem::WalletOf(GetScene());
    // Taking out the exact balance before adding the start cash makes the new amount independent
    // of the old one: a player with 250 goes to 0 and then to 6. This waits until the run is
    // built, so a failed switch costs no cash.
    wallet.ConsumeResource(wallet.GetAmount(CurrencyType::Cash), CurrencyType::Cash,
                           SourceType::Reset);
    wallet.AddResource(foundation::IdleNumber(kRunStartCash), CurrencyType::Cash,
                       SourceType::Default);
    foundation::EventSystemManager::Of(GetScene()).InvokeEvent(foundation::EventId::LevelStarted);
    foundation::MeroPrefAdapter::Of(GetScene())
        .Save();  // the start cash goes with the run id and level index
    // Comes after the save above; released earlier, the new run id could be flushed without the
    // start cash.
    ReleaseSwitchHold();
}

void GameplayManager::ReleaseSwitchHold() {
    // Makes the call harmless when no hold is active, as in an ordinary `OnDestroy`, and keeps one
    // hold from being released twice.
    if (!_switchHold) {
        return;
    }
    _switchHold = false;
    if (!foundation::MeroPrefAdapter::Of(GetScene()).ReleaseSaves()) {
        platform::Log::Warning(
            "The run switch could not be saved yet; it is saved again with "
            "the next change.");
    }
}

// ---- queries ----

Run* GameplayManager::CurrentRunInstance() const {
    // Null before the first generation and after one that produced no lot; callers have to check.
    return _runGenerator ? _runGenerator->Instance() : nullptr;
}

std::string GameplayManager::GetRunId() const {
    // Read from the store on each call rather than cached, so the answer changes as soon as
    // `FinishSwitch` writes the next id, while `_gamePref` still belongs to the previous run.
    return foundation::MeroPrefAdapter::Of(GetScene())
        .Store()
        .GetString(RUN_ID_KEY, DEFAULT_RUN_ID);
}

RunData* GameplayManager::GetCurrentRunData() {
    return _gameplay != nullptr ? _gameplay->FindRun(GetRunId()) : nullptr;
}

const RunAssetData* GameplayManager::GetCurrentRunAssetData() const {
    const RunBaseSo* runs = RunBaseSo::Instance(GetScene());
    return runs != nullptr ? runs->GetRun(GetRunId()) : nullptr;
}

const RunAssetData* GameplayManager::GetNextRunAssetData() const {
    const RunBaseSo* runs = RunBaseSo::Instance(GetScene());
    if (runs == nullptr || _gameplay == nullptr) {
        return nullptr;
    }
    return runs->GetRun(_gameplay->GetNextRunId(GetRunId()));
}

bool GameplayManager::IsFirstLevel() const {
    // Compares with the first run of the tree, not with `DEFAULT_RUN_ID`, so it becomes true again
    // when the order wraps round to the start.
    return _gameplay != nullptr && GetRunId() == _gameplay->GetFirstRunId();
}

bool GameplayManager::IsRunCompleted() const {
    const Run* run = CurrentRunInstance();
    return run != nullptr && run->IsRunCompleted();
}

bool GameplayManager::IsFirstTaskAffordable() const {
    return _taskManager && _taskManager->IsFirstTaskAffordable();
}

bool GameplayManager::IsAllTaskCompleted() const {
    return _taskManager && _taskManager->IsAllTaskCompleted();
}

const UpgradablePref* GameplayManager::GetUpgradablePref(RequestType type) const {
    for (const UpgradablePref& pref : _gamePref.upgradablePrefs) {
        if (pref.requestType == type) {
            return &pref;
        }
    }
    return nullptr;
}

int GameplayManager::GetWorkerCount(RequestType type) const {
    for (const auto& pair : _gamePref.manufacturerCountPairs) {
        if (pair.Key == type) {
            return pair.Value;
        }
    }
    return 0;
}

HandlerPrefData* GameplayManager::FindHandlerPref(RequestType type) {
    for (HandlerPrefData& pref : _gamePref.handlerPrefDataList) {
        if (pref.type == type) {
            return &pref;
        }
    }
    return nullptr;
}

float GameplayManager::GetPermanentMultiplier(UpgradeType upgradeType,
                                              RequestType requestType) const {
    for (const HandlerPrefData& pref : _gamePref.handlerPrefDataList) {
        if (pref.type != requestType) {
            continue;
        }
        for (const auto& pair : pref.multiplierList) {
            if (pair.Key == upgradeType) {
                return pair.Value;
            }
        }
        // The station was found but has no multiplier of this kind. The answer 1 leaves a
        // multiplied value unchanged, and the search ends at the first entry of the station.
        return 1.0f;
    }
    return 1.0f;
}

// ---- changes (each saves) ----

void GameplayManager::Save() {
    if (_buildingRun) {
        _saveDue = true;
        return;
    }
    // Uses `_loadedRunId` instead of `GetRunId`: in a switch the store names the next run before
    // its record is loaded, and a save at that moment would put the old run's progress under the
    // new run's key.
    foundation::MeroPrefAdapter::Of(GetScene()).SetJson(RecordKey(_loadedRunId), _gamePref);
    foundation::MeroPrefAdapter::Of(GetScene()).Save();
}

void GameplayManager::SetUpgradablePref(RequestType requestType, UpgradeType upgradeType,
                                        int level) {
    if (NoteUpgradableLevel(requestType, upgradeType, level)) {
        Save();
    }
}

void GameplayManager::SetUpgradablePrefs(RequestType requestType,
                                         const std::vector<UpgradeType>& upgradeTypes, int level) {
    bool noted = false;
    for (UpgradeType upgradeType : upgradeTypes) {
        // The call stands left of `||` so that it runs for each kind. With `noted` first, three
        // kinds would stop after one success and the other two would be lost.
        noted = NoteUpgradableLevel(requestType, upgradeType, level) || noted;
    }
    if (noted) {
        Save();
    }
}

bool GameplayManager::NoteUpgradableLevel(RequestType requestType, UpgradeType upgradeType,
                                          int level) {
    auto pref = std::find_if(_gamePref.upgradablePrefs.begin(), _gamePref.upgradablePrefs.end(),
                             [&](const UpgradablePref& p) { return p.requestType == requestType; });
    // Nothing has been changed at this point, and the false result tells the callers that there is
    // nothing to save.
    if (pref == _gamePref.upgradablePrefs.end()) {
        platform::Log::Warning("The progress record has no level of the station " +
                               std::string(EnumName(requestType)) + "; the level is not kept.");
        return false;
    }
    pref->currentLevel = level;
    auto pair = std::find_if(pref->upgradePrefList.begin(), pref->upgradePrefList.end(),
                             [&](const auto& p) { return p.Key == upgradeType; });
    if (pair != pref->upgradePrefList.end()) {
        pair->Value = level;
    } else {
        pref->upgradePrefList.emplace_back(upgradeType, 0);
    }
    return true;
}

void GameplayManager::SetMiddlemanCount(int count) {
    _gamePref.middleManCount = count;
    Save();
}

void GameplayManager::SetHandlerPref(RequestType type, int count) {
    HandlerPrefData* pref = FindHandlerPref(type);
    if (pref == nullptr) {
        platform::Log::Warning("The progress record has no slots of the station " +
                               std::string(EnumName(type)) + "; the count is not kept.");
        return;
    }
    pref->handlerCount = count;
    Save();
}

void GameplayManager::SetCompletedTasks(std::vector<std::string> taskIds) {
    SetTaskPref(TaskPref(std::move(taskIds)));
}

void GameplayManager::SetTaskPref(const TaskPref& taskPref) {
    _gamePref.taskPref = taskPref;
    Save();
}

void GameplayManager::SetWorkerCount(int count, RequestType type) {
    // Changes an existing entry and does not add one: for a type without an entry the method ends
    // without a save, and `GetWorkerCount` goes on answering 0.
    for (auto& pair : _gamePref.manufacturerCountPairs) {
        if (pair.Key == type) {
            pair.Value = count;
            Save();
            return;
        }
    }
}

void GameplayManager::SetClientCapacity(int number) {
    _gamePref.clientCount = number;
    Save();
}

void GameplayManager::MultiplyWorkerSpeed(float factor) {
    // Factors build up in the record: a speed of 2 multiplied by 1.5 twice becomes 4.5. Calling
    // this again for the same upgrade therefore raises the speed again, unlike
    // `SetPermanentMultiplier`, which replaces.
    _gamePref.workerWalkingSpeed *= factor;
    Save();
}

void GameplayManager::MultiplyCarSpeed(float factor) {
    _gamePref.carSpeed *= factor;
    Save();
}

void GameplayManager::SetPermanentMultiplier(UpgradeType upgradeType, RequestType requestType,
                                             float multiplier) {
    std::vector<RequestType> types;
    // `All` is spread over the stations of the current run and not stored as such, because
    // `GetPermanentMultiplier` compares the exact type and would not find it for a single station.
    // Without a run the list stays empty and no multiplier changes.
    if (requestType == RequestType::All) {
        if (const Run* run = CurrentRunInstance()) {
            for (const clientsystem::HandlerFactory* station : run->GetHandlerFactories()) {
                types.push_back(station->GetCorrespondedRequest());
            }
        }
    } else {
        types.push_back(requestType);
    }
    for (RequestType type : types) {
        HandlerPrefData* pref = FindHandlerPref(type);
        if (pref == nullptr) {
            platform::Log::Warning("The progress record has no multipliers of the station " +
                                   std::string(EnumName(type)) + "; the multiplier is not kept.");
            // Goes on to the next station, so one without a record entry does not keep the others
            // from getting their multiplier.
            continue;
        }
        auto pair = std::find_if(pref->multiplierList.begin(), pref->multiplierList.end(),
                                 [&](const auto& p) { return p.Key == upgradeType; });
        // Keeps one pair per kind. The lookup returns the first match, so an appended second pair
        // would never be read. Setting 1.5 and later 2 leaves 2, not 3.
        if (pair != pref->multiplierList.end()) {
            pair->Value = multiplier;
        } else {
            pref->multiplierList.emplace_back(upgradeType, multiplier);
        }
    }
    Save();
}

}  // namespace carlot::gameplay
