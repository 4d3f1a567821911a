/*
 * Builds a small parking lot in memory and lets tests play it frame by frame through the real run
 * template and run generator. The constructor registers the wallet, game context and templates
 * with the scene, turns the plan into a layout, upgrade tables and stored progress, and then calls
 * Build unless the plan defers it. Build generates the run from that record and starts counting
 * finished clients. Instant clients replace driving with position jumps, made inside the call or
 * some frames later, and leave a log that outlives them. Tests then advance frames and look at the
 * manager, stations and slots, or at what the wallet, context and record have noted.
 */
#include "support/fixture_lot.h"

#include "foundation/delayed_action_runner.h"
#include "foundation/event_system_manager.h"
#include "foundation/singletons.h"
#include "game/lot_templates.h"
#include "game/vehicle_templates.h"
#include "parking/client_with_car_generator.h"
#include "parking/handler_generator.h"
#include "platform/log.h"
#include "support/fixture_roads.h"
#include "vehicle_looks/vehicle_config.h"

namespace carlot::test {

// ---- wallet ----

bool FixtureWallet::ConsumeResource(const foundation::IdleNumber& cost, CurrencyType, SourceType) {
    // A cost equal to the balance is accepted and leaves zero. A refused purchase changes nothing
    // and raises no notification.
    if (cash < cost) {
        return false;
    }
    cash -= cost;
    _changed.Raise();
    return true;
}

void FixtureWallet::AddResource(const foundation::IdleNumber& amount, CurrencyType,
                                SourceType source) {
    cash += amount;
    // Money from other sources raises the balance too but stays out of payments, so the sum of
    // payments can be less than the cash gained.
    if (source == SourceType::Service) {
        payments.push_back(amount);
    }
    _changed.Raise();
}

platform::GameObject* FixtureWallet::InstantiateTip(const foundation::IdleNumber&, CurrencyType,
                                                    SourceType, platform::GameObject* parent,
                                                    const glm::vec3& position) {
    // A coin without a parent goes into the running scene; with neither there is nowhere to put
    // it, and the caller gets null.
    platform::Scene* scene = parent != nullptr ? &parent->GetScene() : platform::Scene::Running();
    if (scene == nullptr) {
        return nullptr;
    }
    platform::GameObject* coin = scene->CreateObject("tip_coin", parent);
    coin->SetPosition(position);
    tips.emplace_back(coin);
    return coin;
}

// ---- game context ----

float FixtureGameContext::GetPermanentMultiplier(UpgradeType upgradeType,
                                                 RequestType requestType) const {
    auto it = multipliers.find({upgradeType, requestType});
    // A pair that was never set counts as a factor of 1, which leaves the value it multiplies
    // unchanged.
    return it != multipliers.end() ? it->second : 1.0f;
}

int FixtureGameContext::EventCount(const std::string& name) const {
    int count = 0;
    for (const auto& event : events) {
        if (event.first == name) {
            ++count;
        }
    }
    return count;
}

// ---- progress record ----

const gameplay::UpgradablePref* FixturePrefs::GetUpgradablePref(RequestType type) const {
    for (const auto& entry : pref.upgradablePrefs) {
        if (entry.requestType == type) {
            // Points into pref itself, so a later SetUpgradablePref for this type shows through
            // the same pointer.
            return &entry;
        }
    }
    return nullptr;
}

int FixturePrefs::GetWorkerCount(RequestType type) const {
    for (const auto& pair : pref.manufacturerCountPairs) {
        if (pair.Key == type) {
            return pair.Value;
        }
    }
    return 0;
}

void FixturePrefs::SetUpgradablePref(RequestType requestType, UpgradeType upgradeType, int level) {
    // Logged before the search, so a call for a type without an entry still leaves a line in
    // writes although the record stays as it was. The upgrade type appears only in this line: an
    // entry holds one currentLevel, whichever upgrade type was named.
    writes.push_back("level " + std::string(EnumName(requestType)) + " " +
                     std::string(EnumName(upgradeType)) + " " + std::to_string(level));
    for (auto& entry : pref.upgradablePrefs) {
        if (entry.requestType == requestType) {
            entry.currentLevel = level;
            return;
        }
    }
}

void FixturePrefs::SetMiddlemanCount(int count) {
    writes.push_back("middlemen " + std::to_string(count));
    pref.middleManCount = count;
}

void FixturePrefs::SetHandlerPref(RequestType type, int count) {
    writes.push_back("slots " + std::string(EnumName(type)) + " " + std::to_string(count));
    for (auto& entry : pref.handlerPrefDataList) {
        if (entry.type == type) {
            entry.handlerCount = count;
            return;
        }
    }
}

// The count comes first here, while SetHandlerPref takes the type first; the log line puts the
// type first in both cases.
void FixturePrefs::SetWorkerCount(int count, RequestType type) {
    writes.push_back("workers " + std::string(EnumName(type)) + " " + std::to_string(count));
    for (auto& pair : pref.manufacturerCountPairs) {
        if (pair.Key == type) {
            pair.Value = count;
            return;
        }
    }
}

// Gives the stored count, with 0 for a type that has no entry; it does not look at the slots
// standing in the scene.
int FixturePrefs::HandlerCount(RequestType type) const {
    for (const auto& entry : pref.handlerPrefDataList) {
        if (entry.type == type) {
            return entry.handlerCount;
        }
    }
    return 0;
}

// ---- instant clients ----

void InstantClient::After(std::function<void()> action) {
    // With no travel time the action runs before After returns, so a callback may start the
    // client's next movement while the current call is still on the stack.
    if (travelFrames <= 0) {
        action();
        return;
    }
    // Delayed travel depends on the DelayedActionRunner that the FixtureLot constructor adds to
    // the scene. If there is none, the action is dropped and its callback never comes.
    if (auto* runner = foundation::DelayedActionRunner::Instance()) {
        runner->InvokeEndOfFrame(std::move(action), travelFrames, this);
    }
}

void InstantClient::GetInLine(
    std::function<void(std::shared_ptr<clientsystem::IRequest>)> onReady) {
    After([this, onReady = std::move(onReady)]() {
        // The client is placed and logged before onReady, so the receiver of the request finds it
        // standing in the queue. CarGetInLine is raised last, after everything onReady does inside
        // its call.
        GetGameObject().SetPosition(queue);
        log->movements.push_back(CarState::InQueue);
        auto request =
            std::make_shared<clientsystem::VehicleRequest>(requestType, this, nullptr, 0.0f);
        onReady(request);
        foundation::EventSystemManager::InvokeEvent(foundation::EventId::CarGetInLine);
    });
}

void InstantClient::HandleMovement(const clientsystem::WorldObjectData& target,
                                   std::function<void()> onComplete, CarState completeState,
                                   bool rotateForce, std::vector<RoadType>) {
    // Noted when the movement starts, whereas the complete state is noted on arrival. GetInLine
    // adds InQueue to movements but nothing here, so for a client that queued first and moves one
    // target at a time, rotateForces[0] belongs to movements[1].
    log->rotateForces.push_back(rotateForce);
    // The target is captured by copy because the action may run frames after the caller's
    // reference is gone.
    After([this, target, onComplete = std::move(onComplete), completeState]() {
        GetGameObject().SetPosition(target.pos);
        // Must come before onComplete: with zero travel frames the callback can start the next
        // movement at once, and its state would otherwise be logged ahead of this one.
        log->movements.push_back(completeState);
        if (onComplete) {
            onComplete();
        }
    });
}

void InstantClient::LeaveArea() {
    // Set as soon as the client is told to leave, so left can be true while the object still
    // exists for travelFrames more frames.
    log->left = true;
    After([this]() {
        GetGameObject().SetPosition(exit);
        GetScene().Destroy(&GetGameObject());
    });
}

void InstantClientGenerator::Generate(ClientType clientType, RequestType requestType) {
    // Replaces only the service asked for; the client type stays as the caller chose it, and the
    // Made entry records the replaced request.
    if (forcedRequest != RequestType::None) {
        requestType = forcedRequest;
    }
    platform::GameObject* object =
        GetScene().CreateObject(std::to_string(made.size()) + "_client", &GetGameObject());
    object->SetPosition(spawn);
    auto* client = object->AddComponent<InstantClient>();
    client->requestType = requestType;
    client->clientType = clientType;
    client->queue = queue;
    client->exit = exit;
    client->travelFrames = travelFrames;
    // The entry shares the client's log, which keeps the log readable after LeaveArea has
    // destroyed the client.
    made.push_back(Made{GetScene().GetTime().time, clientType, requestType, client, client->log});
    // Comes last because a listener may send the client to the queue right away; by then queue,
    // exit and travelFrames have to be set and the client listed in made.
    InvokeOnGenerated(client);
}

// ---- the lot ----

parking::LotLayout FixtureLot::MakeLayout(const FixtureLotPlan& plan) {
    parking::LotLayout layout;
    layout.runId = "fixture";
    layout.clientSpawnPoint.position = glm::vec3(0.0f, 0.0f, -8.0f);
    layout.clientQueuePoint.position = glm::vec3(0.0f, 0.0f, -4.0f);
    layout.clientExitPoint.position = glm::vec3(0.0f, 0.0f, 60.0f);
    layout.gatheringPoint.position = glm::vec3(8.0f, 0.0f, -3.0f);
    const int count = static_cast<int>(plan.stations.size());
    for (int k = 0; k < count; ++k) {
        const FixtureStation& source = plan.stations[static_cast<size_t>(k)];
        parking::LotStation station;
        station.requestType = source.type;
        station.overrideOrder = source.overrideOrder;
        station.needWorker = source.needWorker;
        // Station 1 gets z = 10, and its slot 1 gets x = 0: the vehicle stops at (0, 0, 10)
        // looking towards (0, 0, 13), the worker stands at (1.6, 0, 10) and the tip lands at
        // (-1.6, 0, 11).
        const float z = 4.0f + 6.0f * static_cast<float>(k);
        station.area.position = glm::vec3(0.0f, 0.0f, z);
        station.size = glm::vec2(16.0f, 5.0f);
        for (int j = 0; j < source.slots; ++j) {
            const float x = -4.0f + 4.0f * static_cast<float>(j);
            parking::LotSlot slot;
            slot.vehicleTarget.position = glm::vec3(x, 0.0f, z);
            slot.vehicleLook = glm::vec3(x, 0.0f, z + 3.0f);
            // Parking slots get neither a worker place nor a tip point.
            if (source.type != RequestType::Park) {
                slot.workerTarget = parking::LotPoint{glm::vec3(x + 1.6f, 0.0f, z), -90.0f};
                slot.tipPoint = glm::vec3(x - 1.6f, 0.0f, z + 1.0f);
            }
            station.slots.push_back(slot);
        }
        layout.stations.push_back(std::move(station));
    }
    // Ordered as min x, min z, max x, max z. Two stations give a far edge of 8 + 12 = 20, which is
    // 10 beyond the last row at z = 10. The near edge of -10 takes in the spawn point at z = -8,
    // while the exit at z = 60 lies outside.
    layout.lotBounds = glm::vec4(-14.0f, -10.0f, 14.0f, 8.0f + 6.0f * static_cast<float>(count));
    if (plan.navigation) {
        // The whole lot is one walkable rectangle, so stations and slots are not cut out of it.
        layout.navigation = platform::Json{
            {"cellSize", 0.5},
            {"agentRadius", 0.3},
            {"walkable",
             platform::Json::array({platform::Json{{"rect",
                                                    {layout.lotBounds.x, layout.lotBounds.y,
                                                     layout.lotBounds.z, layout.lotBounds.w}}}})}};
    }
    return layout;
}

gameplay::RunData FixtureLot::MakeRunData(const FixtureLotPlan& plan) {
    gameplay::RunData run;
    run.runId = "fixture";
    run.canRequestReceiverWork = plan.canReceiverWork;
    for (const FixtureStation& station : plan.stations) {
        // Park has no upgrade table, so it gets no entry here; the constructor adds its stored
        // slot count separately.
        if (station.type == RequestType::Park) {
            continue;
        }
        gameplay::UpgradableData data;
        data.requestType = station.type;
        data.unlockCost = foundation::IdleNumber(static_cast<double>(station.unlockCost));
        for (size_t i = 0; i < station.levels.size(); ++i) {
            // The index in the list is the level number, from 0. With the default table, level 0
            // takes 1 second, pays 10 and asks 5 for the step to level 1. Bonuses are looked up by
            // the same 0-based number.
            const auto& [seconds, prize, cost] = station.levels[i];
            gameplay::UpgradeLevelData level;
            level.level = static_cast<int>(i);
            level.cost = foundation::IdleNumber(static_cast<double>(cost));
            level.yields = {{UpgradeType::DecreaseCooldown, seconds},
                            {UpgradeType::IncreasePrize, prize}};
            if (auto it = station.bonuses.find(static_cast<int>(i)); it != station.bonuses.end()) {
                level.eventUpgradeDataList = it->second;
            }
            data.upgradeLevelDataList.push_back(std::move(level));
        }
        run.upgradableDataList.push_back(std::move(data));
    }
    return run;
}

FixtureLot::FixtureLot(FixtureLotPlan fixturePlan)
    : plan(std::move(fixturePlan)),
      driver(platform::HeadlessDriver::Settings{plan.seed, 1.0f / 60.0f}),
      scene(driver.GetScene()) {
    foundation::EventSystemManager::Init();
    context.firstLevel = plan.firstLevel;
    // The scene gets plain pointers to members of this lot, whereas the template list below is
    // handed over to it. Both services are in place before Build creates anything that might ask
    // for them.
    scene.Services().Set<clientsystem::IWallet>(&wallet);
    scene.Services().Set<clientsystem::IGameContext>(&context);
    auto templates = std::make_unique<parking::TemplateBaseSo>();
    templates->middlemanTemplates = {game::kReceiverTemplate};
    templates->manufacturerTemplates = {game::kManufacturerTemplate};
    templates->clientTemplates = {game::kClientTemplate};
    templates->unlockBox = game::kUnlockBoxTemplate;
    templates->managerMesh = "manager_body";
    templates->managerMeshHat = "manager_hat";
    scene.Services().Own<parking::TemplateBaseSo>(std::move(templates));
    scene.CreateObject("delayed_actions")->AddComponent<foundation::DelayedActionRunner>();

    // Has to be settled before the run template is registered, since the template is made from
    // this layout and Build later derives the roads from it.
    layout = plan.layout ? *plan.layout : MakeLayout(plan);
    game::RegisterActorTemplates(scene);
    game::LotTemplateOptions options;
    // The template brings no roads of its own; with real vehicles Build sets the network once the
    // run exists.
    options.loadRoads = false;
    if (plan.realVehicles) {
        const platform::Resources& resources = foundation::DataAssetResources();
        game::RegisterVehicleTemplates(scene, resources);
        auto* list = scene.GetService<parking::TemplateBaseSo>();
        list->VehicleTemplate = game::kVehicleTemplate;
        std::string error;
        // A failed load is only logged. The lot is still built, with an empty list of vehicle
        // looks, so the log is the place to look when a real vehicle test finds none.
        if (auto configs =
                vehicle_looks::LoadVehicleConfigs(resources, game::kVehicleLookFile, error)) {
            for (auto& config : *configs) {
                list->VehicleConfigs.push_back(
                    std::make_shared<const vehicle_looks::VehicleConfig>(std::move(config)));
            }
        } else {
            platform::Log::Error("fixture lot: " + error);
        }
    }
    // Captures this, which is one reason the lot can be neither copied nor moved. The clients
    // pointer is filled only in the instant branch, so it stays null with real vehicles.
    options.addClientGenerator =
        [this](platform::GameObject& root,
               const parking::LotLayout& lot) -> clientsystem::IClientGenerator* {
        if (plan.realVehicles) {
            auto* generator = root.AddComponent<parking::ClientWithCarGenerator>();
            generator->clientSpawnPoint = root.FindChild("client_spawn");
            generator->clientQueuePoint = root.FindChild("client_queue");
            generator->clientExitPoint = root.FindChild("client_exit");
            return generator;
        }
        auto* generator = root.AddComponent<InstantClientGenerator>();
        generator->spawn = lot.clientSpawnPoint.position;
        generator->queue = lot.clientQueuePoint.position;
        generator->exit = lot.clientExitPoint.position;
        generator->travelFrames = plan.travelFrames;
        clients = generator;
        return generator;
    };
    game::RegisterRunTemplate(scene, layout, options, "fixture_run");

    // The order matters: GamePref is made from runData, and the stored counts below then overwrite
    // what it set up. The template name must equal the one registered just above.
    prefs.runData = MakeRunData(plan);
    prefs.asset.levelTemplate = "fixture_run";
    prefs.pref = gameplay::GamePref(prefs.runData);
    prefs.pref.middleManCount = plan.receivers;
    prefs.pref.clientCount = plan.capacity;
    for (const FixtureStation& station : plan.stations) {
        bool found = false;
        for (auto& entry : prefs.pref.handlerPrefDataList) {
            if (entry.type == station.type) {
                entry.handlerCount = station.storedSlots;
                found = true;
            }
        }
        // A station without upgrade data, such as Park, may have no slot entry yet, so one is
        // added. Worker counts and levels are only changed where an entry exists; storedWorkers
        // has no effect for a type that lacks one.
        if (!found) {
            gameplay::HandlerPrefData entry;
            entry.type = station.type;
            entry.handlerCount = station.storedSlots;
            prefs.pref.handlerPrefDataList.push_back(entry);
        }
        for (auto& pair : prefs.pref.manufacturerCountPairs) {
            if (pair.Key == station.type) {
                pair.Value = station.storedWorkers;
            }
        }
        for (auto& level : prefs.pref.upgradablePrefs) {
            if (level.requestType == station.type) {
                level.currentLevel = station.storedLevel;
            }
        }
    }
    if (plan.build) {
        Build();
    }
}

FixtureLot::~FixtureLot() {
    // The event system is shared by all lots in the process, so it is initialised again here as
    // well as in the constructor. This body runs before the members are destroyed, so the scene is
    // still alive at this point.
    foundation::EventSystemManager::Init();
}

void FixtureLot::Build() {
    generator = std::make_unique<gameplay::RunGenerator>(scene);
    // One object serves as both the reader and the writer of progress, so what the run stores is
    // what it reads back.
    generator->Init(&prefs, &prefs);
    generator->Generate();
    run = generator->Instance();
    if (run != nullptr && plan.realVehicles) {
        std::string error;
        if (auto roads = BuildLotRoads(layout, error)) {
            // The network comes from the same layout as the run and replaces nothing until the
            // run's TrafficManager exists, hence after Generate. A failure is logged and the run
            // is left without this network.
            run->GetComponent<traffic::TrafficManager>()->SetNetwork(std::move(*roads));
        } else {
            platform::Log::Error("fixture lot: " + error);
        }
    }
    if (run != nullptr && run->GetRequestServiceManager() != nullptr) {
        // The manager belongs to the run, so counting can start only now; a client that finished
        // inside Generate would not be counted.
        run->GetRequestServiceManager()->OnSingleLoopCompleted().Add(
            &_listener, [this](clientsystem::IClient*) { ++_finished; });
    }
}

bool FixtureLot::RunUntil(const std::function<bool()>& done, double seconds) {
    // Measured in unscaled time, so a test that slows or stops the game clock still reaches the
    // limit.
    const double end = scene.GetTime().unscaledTime + seconds;
    while (scene.GetTime().unscaledTime < end) {
        if (done()) {
            return true;
        }
        driver.RunFrames(1);
    }
    // Checked once more because the last frame may have met the condition just as time ran out.
    // With seconds at 0 no frame runs and this is the only check.
    return done();
}

clientsystem::RequestServiceManager& FixtureLot::Manager() const {
    // Needs a run that has a manager, so call it only after Build has succeeded. Station and Slot
    // return null when there is no run.
    return *run->GetRequestServiceManager();
}

clientsystem::HandlerFactory* FixtureLot::Station(RequestType type) const {
    return run != nullptr ? run->GetHandlerFactory(type) : nullptr;
}

clientsystem::Handler* FixtureLot::Slot(RequestType type, int index) const {
    if (run == nullptr || run->HandlerGenerator() == nullptr) {
        return nullptr;
    }
    // The run exposes its generator through an interface that is cast here to reach the slot
    // lists; a generator of another kind gives null.
    auto* slots = dynamic_cast<parking::HandlerGenerator*>(run->HandlerGenerator());
    if (slots == nullptr) {
        return nullptr;
    }
    for (const auto& pair : slots->m_handlers) {
        // An index that is negative or past the end matches nothing and ends in null, so callers
        // can probe for a slot.
        if (pair.type == type && index >= 0 && index < static_cast<int>(pair.handlers.size())) {
            return pair.handlers[static_cast<size_t>(index)].Get();
        }
    }
    return nullptr;
}

}  // namespace carlot::test
