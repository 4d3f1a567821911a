/*
 * Runs one service lot from start-up to tear-down. Init restores the stored levels, receivers,
 * slots and workers through the getter and attaches listeners that send later changes back through
 * the setter, so the order of its steps decides what is merely restored and what is written.
 * Clients come from a timed routine that ends when the lot is full; a finished client or a new
 * capacity starts it again. The station list belongs to the request service manager and the run
 * keeps a pointer to it, which is why the queries test for null first. DeInit stops the routine
 * and detaches listeners before it clears the stations.
 */
#include "gameplay/run.h"

#include <algorithm>
#include <string>

#include "clientsystem/generator.h"
#include "clientsystem/handler_parent.h"
#include "clientsystem/lot_feedback.h"
#include "clientsystem/lot_services.h"
#include "clientsystem/request_service_manager.h"
#include "foundation/event_system_manager.h"
#include "gameplay/gameplay_data.h"
#include "gameplay/pref_data.h"
#include "gameplay/runtime_upgradable_data.h"
#include "platform/log.h"

namespace carlot::gameplay {

namespace {

// Listener tags of the run.
constexpr int kClientGeneratedTag = 1;
// A listener is found again by its owner and its tag together, so the tag given to Remove must be
// the one used in Add.
constexpr int kClientFinishedTag = 2;
constexpr int kWorkerAddedTag = 3;
constexpr int kSlotAddedTag = 4;
constexpr int kLevelTag = 5;
constexpr int kStationsShownTag = 6;

}  // namespace

// Constructor and destructor are defined here because the header merely forward-declares
// RequestServiceManager, and the unique_ptr that owns it needs the complete type to delete it.
Run::Run() = default;

Run::~Run() = default;

// Either pointer may be null: without a getter the stored counts fall back to 0, and without a
// setter nothing is written. A missing generator is logged and its steps are skipped or do
// nothing, while the rest of the set-up goes on.
void Run::Init(IPrefDataGetter* getter, IPrefDataSetter* setter) {
    // 1. Record access, the generators of the run object, the client list and the manager.
    _prefDataGetter = getter;
    _prefDataSetter = setter;
    platform::GameObject& root = GetGameObject();
    _middleManGenerator = root.GetComponent<clientsystem::IMiddleManGenerator>();
    _handlerGenerator = root.GetComponent<clientsystem::IHandlerGenerator>();
    _clientGenerator = root.GetComponent<clientsystem::IClientGenerator>();
    _manufacturerGenerator = root.GetComponent<clientsystem::IManufacturerGenerator>();
    if (_middleManGenerator == nullptr) {
        platform::Log::Error("The run " + root.GetName() + " has no middleman generator.");
    }
    if (_handlerGenerator == nullptr) {
        platform::Log::Error("The run " + root.GetName() + " has no handler generator.");
    }
    if (_clientGenerator == nullptr) {
        platform::Log::Error("The run " + root.GetName() + " has no client generator.");
    }
    if (_manufacturerGenerator == nullptr) {
        platform::Log::Error("The run " + root.GetName() + " has no manufacturer generator.");
    }
    _currentClients.clear();
    _rsManager = std::make_unique<clientsystem::RequestServiceManager>(GetScene());
    // Must be set before the capacity step below, because StartClientFlow returns at once while
    // this is false and the first clients would not come.
    _initialized = true;

    // 2. The run's rules.
    RunData* runData = getter != nullptr ? getter->GetCurrentRunData() : nullptr;
    if (runData == nullptr) {
        platform::Log::Error("The run " + root.GetName() + " has no run data.");
    }
    // Without run data this stays false, so OnSlotAdded may still create a worker for a new slot.
    _canMiddlemanWork = runData != nullptr && runData->canRequestReceiverWork;
    _rsManager->CanReceiverWork = _canMiddlemanWork;

    // 3. Station kinds.
    _rsManager->Init(_clientGenerator, _middleManGenerator, _handlerGenerator,
                     _manufacturerGenerator);
    // Points into the list held by the manager, so it is valid only as long as _rsManager keeps
    // that object. The steps below dereference it without a test.
    _handlerFactories = &_rsManager->GetHandlerFactories();

    // 4. Level data of every station, written back on every later level change.
    clientsystem::IGameContext& context = clientsystem::GameContextOf(GetScene());
    if (runData != nullptr) {
        for (const UpgradableData& data : runData->upgradableDataList) {
            const RequestType type = data.requestType;
            clientsystem::HandlerFactory* station = GetHandlerFactory(type);
            if (station == nullptr) {
                platform::Log::Error("The run " + root.GetName() + " has no lot for the station " +
                                     std::string(EnumName(type)) + "; it is left out.");
                // Skipping leaves the other stations intact; this one gets no level data and no
                // level listener.
                continue;
            }
            const UpgradablePref* pref = getter->GetUpgradablePref(type);
            if (pref == nullptr) {
                platform::Log::Error("The progress record has no level of the station " +
                                     std::string(EnumName(type)) + "; it starts at level 1.");
            }
            auto runtime = std::make_unique<RuntimeUpgradableData>(data, context);
            // Levels are stored as indexes from 0, so a missing entry gives index 0, which the
            // message above calls level 1. The index is set before the listener is added, so
            // restoring it does not write the record.
            runtime->SetInGameCurrentIndex(pref != nullptr ? pref->currentLevel : 0);
            // The listener keeps a reference to the entry in the run data's list, so that list
            // must neither move nor shrink while the station can still change level.
            runtime->OnUpgradeLevelChanged().Add(
                this,
                [this, &data](int level) {
                    // The level is used as an index below, so anything outside the list is
                    // dropped. With 5 levels, 0 to 4 are written and 5 is ignored.
                    if (_prefDataSetter == nullptr || level < 0 ||
                        level >= static_cast<int>(data.upgradeLevelDataList.size())) {
                        return;
                    }
                    // Collects the upgrade kinds that the new level yields and hands them over in
                    // one call, which lets the setter save once instead of once per kind. A level
                    // without yields passes an empty list.
                    std::vector<UpgradeType> kinds;
                    for (const auto& pair :
                         data.upgradeLevelDataList[static_cast<size_t>(level)].yields) {
                        kinds.push_back(pair.Key);
                    }
                    _prefDataSetter->SetUpgradablePrefs(data.requestType, kinds, level);
                },
                kLevelTag);
            // Ownership moves to the station here, so the index and the listener have to be in
            // place before this line; `runtime` is empty afterwards.
            station->SetRuntimeUpgradableData(std::move(runtime));
        }
    }

    // 5. The client selector.
    _clientSelector.Init(_handlerFactories, _clientGenerator != nullptr
                                                ? _clientGenerator->GetSpawnPos()
                                                : glm::vec3(0.0f));

    // 6. Clients join the list when they are made.
    if (_clientGenerator != nullptr) {
        // Removing first keeps a single listener if one is already attached; two would list a
        // client twice and make it take two places.
        _clientGenerator->OnGenerated().Remove(this, kClientGeneratedTag);
        _clientGenerator->OnGenerated().Add(
            this,
            [this](clientsystem::IGenerator<clientsystem::IClient>*, clientsystem::IClient* c) {
                OnClientGenerated(c);
            },
            kClientGeneratedTag);
    }

    // 7. The stored receivers.
    _middlemanInitializer.GenerateInitial(_middleManGenerator,
                                          getter != nullptr ? getter->GetMiddlemanCount() : 0);

    // 8. The capacity (starts the flow).
    SetClientCapacity(getter != nullptr ? getter->GetClientCapacity() : 0);

    // 9. Workers added from now on are written to the record.
    _rsManager->GetWorkerFactory().OnAdded().Add(
        this,
        [this](clientsystem::IFactory<clientsystem::IWorker>*, clientsystem::IWorker* worker) {
            // Since this is attached after the stored receivers were made, restoring them does not
            // write the receiver count. Workers made in the station step below do pass through
            // here.
            OnWorkerAdded(worker);
        },
        kWorkerAddedTag);

    // 10. The stored slots.
    if (getter != nullptr) {
        // Runs before the slot listeners are attached in the next step, so OnSlotAdded neither
        // writes these slots back nor creates a first worker for them; their workers come from the
        // stored counts.
        _handlerInitializer.Initialize(_handlerGenerator, getter->GetHandlerPref());
    }

    // 11. Stations: lock state, slot listener, stored workers. Every stored count is read
    // before any worker is made: each new worker writes the counts of all stations, which
    // would otherwise wipe the stored workers of the stations after it.
    std::vector<int> storedWorkers;
    // Filled in list order, and the loop below walks the same list with stationIndex, so the list
    // must not be reordered or resized in between. For example, with stored counts 2 and 3, making
    // the first worker of the first station writes 1 and 0, yet the second station still gets its
    // 3 from this copy.
    for (const auto& station : *_handlerFactories) {
        storedWorkers.push_back(
            getter != nullptr ? getter->GetWorkerCount(station->GetCorrespondedRequest()) : 0);
    }
    size_t stationIndex = 0;
    for (const auto& station : *_handlerFactories) {
        station->Init();
        clientsystem::HandlerFactory* raw = station.get();
        station->OnAdded().Add(
            this,
            [this, raw](clientsystem::IFactory<clientsystem::Handler>*,
                        clientsystem::Handler* handler) { OnSlotAdded(*raw, handler); },
            kSlotAddedTag);
        const int workers = storedWorkers[stationIndex++];
        for (int i = 0; i < workers && _manufacturerGenerator != nullptr; ++i) {
            _manufacturerGenerator->Generate(station->GetCorrespondedRequest());
        }
    }

    // 12. A lot whose first station has no slot shows its stations with the first car.
    if (clientsystem::HandlerFactory* first = GetFirstFactory();
        first != nullptr && first->GetCount() == 0) {
        // The slot count is meaningful here because the stored slots have already been switched
        // on. Parking is not considered, as GetFirstFactory passes over it.
        HideStationsUntilFirstCar();
    }

    // 13. Finished clients free their place.
    _rsManager->OnSingleLoopCompleted().Add(
        this, [this](clientsystem::IClient* client) { OnClientFinished(client); },
        kClientFinishedTag);

    // 14.
    _onRunInitialized.Raise();
}

// Hides the stations and waits for one event, which depends on the level: CarGetInLine on the
// first level, CarStartParking on the others. The listener removes itself, so the stations are
// shown once; _stationsHidden tells DeInit whether it may still be attached.
void Run::HideStationsUntilFirstCar() {
    SetStationsVisible(false);
    _stationsHidden = true;
    const foundation::EventId id = clientsystem::GameContextOf(GetScene()).IsFirstLevel()
                                       ? foundation::EventId::CarGetInLine
                                       : foundation::EventId::CarStartParking;
    foundation::EventSystemManager::Of(GetScene())
        .ListenEvent(
            id, this,
            [this, id](const foundation::EventArguments&) {
                foundation::EventSystemManager::Of(GetScene())
                    .RemoveListener(id, this, kStationsShownTag);
                _stationsHidden = false;
                SetStationsVisible(true);
            },
            kStationsShownTag);
}

void Run::SetStationsVisible(bool visible) {
    if (_handlerGenerator == nullptr || _handlerFactories == nullptr) {
        return;
    }
    // Hiding works on the parent objects and leaves the factories alone, so slot counts and lock
    // states do not change. A station without a parent is passed over.
    for (const auto& station : *_handlerFactories) {
        if (clientsystem::handlerParent* parent =
                _handlerGenerator->GetHandlerParent(station->GetCorrespondedRequest())) {
            parent->GetGameObject().SetActive(visible);
        }
    }
}

// ---- record synchronisation ----

void Run::OnSlotAdded(clientsystem::HandlerFactory& station, clientsystem::Handler* handler) {
    const RequestType type = station.GetCorrespondedRequest();
    if (_prefDataSetter != nullptr) {
        // Writes the station's present total, not an increment, so a repeated call stores the same
        // number.
        _prefDataSetter->SetHandlerPref(type, station.GetCount());
    }
    // Gives a station its first worker along with a slot that needs one. The record must still
    // show 0 workers for this type, so a second slot does not bring another once the first worker
    // has been written, and a lot whose receivers can do the work gets none.
    if (handler != nullptr && handler->IsNeedWorker() && _prefDataGetter != nullptr &&
        _prefDataGetter->GetWorkerCount(type) == 0 && !_canMiddlemanWork &&
        _manufacturerGenerator != nullptr) {
        _manufacturerGenerator->Generate(type, handler->GetGameObject().GetPosition());
    }
}

void Run::OnWorkerAdded(clientsystem::IWorker* worker) {
    if (_prefDataSetter == nullptr || _rsManager == nullptr) {
        return;
    }
    clientsystem::WorkerFactory& workers = _rsManager->GetWorkerFactory();
    // The type of the worker decides which count is written. A worker that is a receiver is
    // handled here even if it is a manufacturer too; one that is neither changes nothing.
    if (dynamic_cast<clientsystem::IReceiver*>(worker) != nullptr) {
        _prefDataSetter->SetMiddlemanCount(workers.GetMiddlemanCount());
    } else if (dynamic_cast<clientsystem::IManufacturer*>(worker) != nullptr) {
        RunData* runData =
            _prefDataGetter != nullptr ? _prefDataGetter->GetCurrentRunData() : nullptr;
        if (runData == nullptr) {
            return;
        }
        // The new worker's station is not looked up; the counts of all stations in the run data
        // are written again from the factory. That is why Init reads the stored counts before it
        // makes workers.
        for (const UpgradableData& data : runData->upgradableDataList) {
            _prefDataSetter->SetWorkerCount(workers.GetManufacturerCount(data.requestType),
                                            data.requestType);
        }
    }
}

// ---- clients and flow ----

void Run::OnClientGenerated(clientsystem::IClient* client) {
    if (client == nullptr) {
        return;
    }
    const auto* object = dynamic_cast<const platform::Object*>(client);
    // The life token lets CurrentClientCount notice a destroyed client without touching its
    // pointer. A client that is not a platform object has no such token, so it is marked as not
    // owned and holds its place until it finishes.
    _currentClients.push_back(ClientEntry{
        client, object != nullptr ? object->Life() : platform::LifeToken{}, object != nullptr});
}

void Run::OnClientFinished(clientsystem::IClient* client) {
    auto it = std::find_if(_currentClients.begin(), _currentClients.end(),
                           [client](const ClientEntry& e) { return e.client == client; });
    if (it != _currentClients.end()) {
        _currentClients.erase(it);
    }
    // Starts the flow even if the client was not in the list; the capacity test in StartClientFlow
    // decides whether anything happens.
    StartClientFlow();
}

int Run::CurrentClientCount() const {
    int count = 0;
    // Expired entries are passed over but stay in the list, so its size can be larger than the
    // result.
    for (const ClientEntry& e : _currentClients) {
        // A client whose object vanished without finishing no longer takes a place.
        if (!e.owned || !e.life.expired()) {
            ++count;
        }
    }
    return count;
}

void Run::SetClientCapacity(int capacity) {
    // A lower capacity sends no client away: the flow ends at its next test and resumes when
    // enough clients have left. The value must be stored before StartClientFlow compares against
    // it.
    _clientCapacity = capacity;
    if (_prefDataSetter != nullptr) {
        _prefDataSetter->SetClientCapacity(capacity);
    }
    StartClientFlow();
}

bool Run::IsClientFlowRunning() const {
    return _flowEnumerator && GetScene().Routines().IsRunning(_flowEnumerator);
}

void Run::StartClientFlow() {
    // The running test keeps a single routine alive; two at once would let clients in at twice the
    // rate and could overfill the lot.
    if (!_initialized || CurrentClientCount() >= _clientCapacity || IsClientFlowRunning()) {
        return;
    }
    _flowEnumerator = StartRoutine(Flow());
}

// This is not a lasting pause: the next finished client or capacity change can start the flow
// again while the run is initialized.
void Run::StopClientFlow() {
    if (_flowEnumerator) {
        StopRoutine(_flowEnumerator);
    }
    _flowEnumerator = {};
}

platform::Routine Run::Flow() {
    // The capacity is tested before every wait, so a full lot never waits.
    while (CurrentClientCount() < _clientCapacity) {
        // Waiting comes before generating, so the first client also arrives after the pause and
        // not in the middle of Init. With an empty lot and a capacity of 3, clients come after
        // about 0.2, 0.4 and 0.6 s, then the loop ends. If no client could be made, the count
        // stays the same and the loop tries again after another pause.
        co_await platform::WaitForSeconds{kClientCooldown};
        GenerateNextClient();
    }
    _flowEnumerator = {};
}

void Run::GenerateNextClient() {
    if (_clientGenerator == nullptr) {
        return;
    }
    // Nothing while the run has no service station yet.
    if (const auto next = _clientSelector.GetNextClient()) {
        _clientGenerator->Generate(next->first, next->second);
    }
}

// ---- queries ----

bool Run::IsRunCompleted() const {
    if (_handlerFactories == nullptr) {
        return false;
    }
    // An empty station list counts as completed, because all_of is true for an empty range.
    return std::all_of(_handlerFactories->begin(), _handlerFactories->end(),
                       [](const auto& station) { return station->IsMaxLevel(); });
}

clientsystem::HandlerFactory* Run::GetHandlerFactory(RequestType type) const {
    if (_handlerFactories == nullptr) {
        return nullptr;
    }
    for (const auto& station : *_handlerFactories) {
        if (station->GetCorrespondedRequest() == type) {
            return station.get();
        }
    }
    return nullptr;
}

std::vector<clientsystem::HandlerFactory*> Run::GetHandlerFactories() const {
    std::vector<clientsystem::HandlerFactory*> out;
    if (_handlerFactories != nullptr) {
        for (const auto& station : *_handlerFactories) {
            // Leaves out stations that got no level data in Init, so callers may use the data of
            // the returned ones without a null test.
            if (station->GetRuntimeUpgradableData() != nullptr) {
                out.push_back(station.get());
            }
        }
    }
    return out;
}

std::vector<clientsystem::HandlerFactory*> Run::GetAllHandlerFactories() const {
    std::vector<clientsystem::HandlerFactory*> out;
    if (_handlerFactories != nullptr) {
        for (const auto& station : *_handlerFactories) {
            out.push_back(station.get());
        }
    }
    return out;
}

clientsystem::HandlerFactory* Run::GetFirstFactory() const {
    if (_handlerFactories == nullptr) {
        return nullptr;
    }
    for (const auto& station : *_handlerFactories) {
        if (station->GetCorrespondedRequest() != RequestType::Park) {
            return station.get();
        }
    }
    return nullptr;
}

int Run::MaxStationCount() const {
    if (_handlerFactories == nullptr || _handlerFactories->empty()) {
        return 0;
    }
    // Takes the front of the list whatever its type, so unlike GetFirstFactory this may be the
    // parking station. Without level data the result is 0.
    const clientsystem::IStationLevels* data =
        _handlerFactories->front()->GetRuntimeUpgradableData();
    return data != nullptr ? data->MaxUpgradeLevel() : 0;
}

foundation::IdleNumber Run::GetTipProfit() const {
    foundation::IdleNumber sum;
    if (_handlerFactories == nullptr) {
        return sum;
    }
    int position = 0;
    for (const auto& station : *_handlerFactories) {
        // Counted before the lock test, so a locked station still uses up its position. With
        // prizes of 100 and 90 at positions 1 and 3 and a locked station at 2, the sum is 100/1 +
        // 90/3 = 130.
        ++position;
        if (station->IsLocked()) {
            continue;
        }
        if (const clientsystem::IStationLevels* data = station->GetRuntimeUpgradableData()) {
            sum += data->GetCurrentPrize() / foundation::IdleNumber(static_cast<double>(position));
        }
    }
    return sum;
}

// ---- tear-down ----

void Run::DeInit() {
    clientsystem::DeInitProgressBars(GetScene());
    // The flow has to stop before the stations go, because it asks the client selector, which
    // works on the station list.
    StopClientFlow();
    if (_handlerFactories != nullptr) {
        for (const auto& station : *_handlerFactories) {
            // Slot listeners come off while the stations still exist, and before the manager's own
            // tear-down, so that removals or changes there do not reach the run.
            station->OnAdded().Remove(this, kSlotAddedTag);
        }
    }
    if (_clientGenerator != nullptr) {
        _clientGenerator->OnGenerated().Remove(this, kClientGeneratedTag);
    }
    if (_rsManager) {
        _rsManager->GetWorkerFactory().OnAdded().Remove(this, kWorkerAddedTag);
        _rsManager->OnSingleLoopCompleted().Remove(this, kClientFinishedTag);
        _rsManager->DeInit();
    }
    // The flag does not say which of the two events was chosen, so both are removed. If the first
    // car has already come, the listener has removed itself and there is nothing to do.
    if (_stationsHidden) {
        foundation::EventSystemManager::Of(GetScene())
            .RemoveListener(foundation::EventId::CarGetInLine, this, kStationsShownTag);
        foundation::EventSystemManager::Of(GetScene())
            .RemoveListener(foundation::EventId::CarStartParking, this, kStationsShownTag);
    }
    if (_handlerFactories != nullptr) {
        // This empties the manager's own list. The pointer stays set, so later queries find an
        // empty list instead of null.
        _handlerFactories->clear();
    }
    // From here StartClientFlow does nothing, so a late call cannot start a routine on an object
    // that is about to be destroyed.
    _initialized = false;
    GetScene().Destroy(&GetGameObject());
}

void Run::OnDestroy() {
    clientsystem::IGameContext& context = clientsystem::GameContextOf(GetScene());
    // Acts on exactly -1 and then replaces that value with 1, so the step is not set again for a
    // later run unless -1 is stored once more.
    if (context.GetTaskTutorialTriggered() == -1) {
        context.SetTutorialStep(2);
        context.SetTaskTutorialTriggered(1);
    }
}

}  // namespace carlot::gameplay
