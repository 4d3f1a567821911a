#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clientsystem/client.h"
#include "clientsystem/generator.h"
#include "clientsystem/lot_services.h"
#include "clientsystem/request_service_manager.h"
#include "gameplay/game_pref.h"
#include "gameplay/gameplay_data.h"
#include "gameplay/pref_data.h"
#include "gameplay/run.h"
#include "gameplay/run_asset_data.h"
#include "gameplay/run_generator.h"
#include "parking/lot_layout.h"
#include "parking/template_base_so.h"
#include "platform/headless_driver.h"
#include "platform/notification.h"

namespace carlot::test {

/* Balances in memory, a switchable tip chance and the tip coins made. */
class FixtureWallet : public clientsystem::IWallet {
public:
    foundation::IdleNumber cash;
    float multiplier = 1.0f;
    bool tipChance = false;
    foundation::IdleNumber tipAmount{1.0};
    /* Every service payment, in order. */
    std::vector<foundation::IdleNumber> payments;
    std::vector<platform::Handle<platform::GameObject>> tips;
    int tipChanceDraws = 0;

    bool IsEnough(const foundation::IdleNumber& amount, CurrencyType) const override {
        return cash >= amount;
    }
    foundation::IdleNumber GetAmount(CurrencyType) const override { return cash; }
    bool ConsumeResource(const foundation::IdleNumber& cost, CurrencyType, SourceType) override;
    void AddResource(const foundation::IdleNumber& amount, CurrencyType,
                     SourceType source) override;
    void AddListener(const platform::Object* owner, std::function<void()> onChanged) override {
        _changed.Add(owner, std::move(onChanged));
    }
    void RemoveListener(const platform::Object* owner) override { _changed.RemoveAll(owner); }
    float GetActiveMultiplier() const override { return multiplier; }
    bool GetTipChance() override {
        ++tipChanceDraws;
        return tipChance;
    }
    foundation::IdleNumber GetCurrentTipAmount() const override { return tipAmount; }
    platform::GameObject* InstantiateTip(const foundation::IdleNumber& value, CurrencyType type,
                                         SourceType source, platform::GameObject* parent,
                                         const glm::vec3& position) override;
    size_t ListenerCount() const { return _changed.Count(); }

private:
    platform::Notification<> _changed;
};

/* The game around the lot, switchable by tests; records analytics events. */
class FixtureGameContext : public clientsystem::DefaultGameContext {
public:
    bool firstLevel = false;
    bool firstTaskAffordable = false;
    bool allTasksCompleted = false;
    float workerSpeed = 5.0f;
    int taskTutorialTriggered = 0;
    int tutorialStep = -1;
    std::map<std::pair<UpgradeType, RequestType>, float> multipliers;
    std::vector<std::pair<std::string, platform::Json>> events;

    bool IsFirstLevel() const override { return firstLevel; }
    bool IsFirstTaskAffordable() const override { return firstTaskAffordable; }
    bool IsAllTaskCompleted() const override { return allTasksCompleted; }
    float GetWorkerSpeed() const override { return workerSpeed; }
    float GetPermanentMultiplier(UpgradeType upgradeType, RequestType requestType) const override;
    void SetPermanentMultiplier(UpgradeType upgradeType, RequestType requestType,
                                float multiplier) override {
        multipliers[{upgradeType, requestType}] = multiplier;
    }
    int GetTaskTutorialTriggered() const override { return taskTutorialTriggered; }
    void SetTaskTutorialTriggered(int value) override { taskTutorialTriggered = value; }
    void SetTutorialStep(int step) override { tutorialStep = step; }
    void SendAnalyticsEvent(const std::string& name, const platform::Json& parameters) override {
        events.emplace_back(name, parameters);
    }
    int EventCount(const std::string& name) const;
};

/* The progress record of the fixture run in memory, with a log of the setter calls. */
class FixturePrefs : public gameplay::IPrefDataGetter, public gameplay::IPrefDataSetter {
public:
    gameplay::RunData runData;
    gameplay::RunAssetData asset;
    gameplay::GamePref pref;
    std::vector<std::string> writes;

    gameplay::RunData* GetCurrentRunData() override { return &runData; }
    const gameplay::RunAssetData* GetCurrentRunAssetData() const override { return &asset; }
    int GetMiddlemanCount() const override { return pref.middleManCount; }
    int GetClientCapacity() const override { return pref.clientCount; }
    std::vector<gameplay::HandlerPrefData>& GetHandlerPref() override {
        return pref.handlerPrefDataList;
    }
    const gameplay::UpgradablePref* GetUpgradablePref(RequestType type) const override;
    int GetWorkerCount(RequestType type) const override;

    void SetUpgradablePref(RequestType requestType, UpgradeType upgradeType, int level) override;
    void SetMiddlemanCount(int count) override;
    void SetHandlerPref(RequestType type, int count) override;
    void SetTaskPref(const gameplay::TaskPref& taskPref) override { pref.taskPref = taskPref; }
    void SetWorkerCount(int count, RequestType type) override;
    void SetClientCapacity(int number) override { pref.clientCount = number; }

    int HandlerCount(RequestType type) const;
};

/* What an instant client did; kept by its generator after the client is gone. */
struct ClientLog {
    /* The complete states of the movements made, in order (InQueue first). */
    std::vector<CarState> movements;
    std::vector<bool> rotateForces;
    bool left = false;
};

/* A client that needs no road: it stands at the queue place at once, jumps to every target
   (after `travelFrames` frames, 0 = inside the call) and vanishes at the exit. */
class InstantClient : public platform::Component, public clientsystem::IClient {
public:
    RequestType requestType = RequestType::None;
    ClientType clientType = ClientType::Car;
    glm::vec3 queue{0.0f};
    glm::vec3 exit{0.0f};
    int travelFrames = 0;
    std::shared_ptr<ClientLog> log = std::make_shared<ClientLog>();

    void GetInLine(std::function<void(std::shared_ptr<clientsystem::IRequest>)> onReady) override;
    void HandleMovement(const clientsystem::WorldObjectData& target,
                        std::function<void()> onComplete, CarState completeState, bool rotateForce,
                        std::vector<RoadType> filter) override;
    void LeaveArea() override;
    clientsystem::WorldObjectData GetWorldData() const override {
        return clientsystem::WorldObjectData(GetGameObject());
    }

private:
    void After(std::function<void()> action);
};

/* Makes InstantClients at the spawn point and keeps a log of what it made and when. */
class InstantClientGenerator : public platform::Component, public clientsystem::IClientGenerator {
public:
    struct Made {
        double time;
        ClientType clientType;
        RequestType requestType;
        platform::Handle<InstantClient> client;
        std::shared_ptr<ClientLog> log;
    };
    glm::vec3 spawn{0.0f};
    glm::vec3 queue{0.0f};
    glm::vec3 exit{0.0f};
    int travelFrames = 0;
    /* When set, every client asks for this service whatever the selector chose. */
    RequestType forcedRequest = RequestType::None;
    std::vector<Made> made;

    platform::Notification<clientsystem::IGenerator<clientsystem::IClient>*,
                           clientsystem::IClient*>&
    OnGenerated() override {
        return _onGenerated;
    }
    void Generate() override {}
    void Generate(ClientType clientType, RequestType requestType) override;
    glm::vec3 GetSpawnPos() const override { return spawn; }

private:
    platform::Notification<clientsystem::IGenerator<clientsystem::IClient>*, clientsystem::IClient*>
        _onGenerated;
};

/* One station of a fixture lot. */
struct FixtureStation {
    RequestType type = RequestType::Washing;
    /* Pre-placed slots in the lot. */
    int slots = 2;
    /* Slots switched on at start (the stored count). */
    int storedSlots = 1;
    /* Stored station workers. */
    int storedWorkers = 0;
    bool needWorker = true;
    bool overrideOrder = false;
    /* Levels: (service seconds, prize, cost of the next upgrade). Park has none. */
    std::vector<std::tuple<float, float, float>> levels = {
        {1.0f, 10.0f, 5.0f}, {1.0f, 20.0f, 10.0f}, {1.0f, 30.0f, 20.0f}};
    /* Levels (0-based) carrying bonuses, with the bonuses. */
    std::map<int, std::vector<gameplay::EventUpgradeData>> bonuses;
    int storedLevel = 0;
    float unlockCost = 5.0f;
};

/* What a fixture lot is made of. */
struct FixtureLotPlan {
    std::vector<FixtureStation> stations = {
        {.type = RequestType::Park, .slots = 2, .storedSlots = 2, .needWorker = false},
        {.type = RequestType::Washing, .slots = 2, .storedSlots = 1, .storedWorkers = 1}};
    bool firstLevel = false;
    bool canReceiverWork = false;
    int receivers = 1;
    int capacity = 1;
    /* Without it workers glide in straight lines. */
    bool navigation = true;
    /* Frames an instant client takes per movement (0 = at once). */
    int travelFrames = 0;
    uint64_t seed = 1;
    /* Build the run in the constructor. */
    bool build = true;
    /* Real client vehicles: the vehicle client generator, the shipped vehicle looks and the
       road network the lot road generator derives from the layout. */
    bool realVehicles = false;
    /* The lot to build instead of the row of stations (real vehicles need a portrait lot such
       as a shipped layout); `stations` then gives the upgrade data and stored counts. */
    std::optional<parking::LotLayout> layout;
};

/* A small headless lot: a row of station lots with pre-placed slots, a gathering point and a
   walkable area, built through the real run template and run generator, with instant clients
   and in-memory record, wallet and game context. Stations stand along +z, 6 m apart; slot j of
   a station stands at x = -4 + 4j. */
class FixtureLot {
public:
    explicit FixtureLot(FixtureLotPlan plan = {});
    ~FixtureLot();
    FixtureLot(const FixtureLot&) = delete;
    FixtureLot& operator=(const FixtureLot&) = delete;

    /* Builds the run (when the plan did not ask for it at construction). */
    void Build();

    // Declared before the driver: they outlive the scene, whose teardown still calls them.
    FixtureLotPlan plan;
    FixtureWallet wallet;
    FixtureGameContext context;
    FixturePrefs prefs;
    platform::HeadlessDriver driver;
    platform::Scene& scene;
    parking::LotLayout layout;
    std::unique_ptr<gameplay::RunGenerator> generator;
    gameplay::Run* run = nullptr;
    /* The instant client generator (none with real vehicles). */
    InstantClientGenerator* clients = nullptr;

    void RunSeconds(double seconds) { driver.RunSeconds(seconds); }
    void RunFrames(int64_t frames) { driver.RunFrames(frames); }
    /* Runs frames until `done` or `seconds` have passed; true if `done`. */
    bool RunUntil(const std::function<bool()>& done, double seconds);

    clientsystem::RequestServiceManager& Manager() const;
    clientsystem::HandlerFactory* Station(RequestType type) const;
    /* The pre-placed slot `index` of a station (switched on or not). */
    clientsystem::Handler* Slot(RequestType type, int index) const;
    /* Every finished client so far. */
    int Finished() const { return _finished; }

    /* The layout the fixture builds for a plan. */
    static parking::LotLayout MakeLayout(const FixtureLotPlan& plan);
    /* The run data (upgrade tables) of a plan. */
    static gameplay::RunData MakeRunData(const FixtureLotPlan& plan);

private:
    int _finished = 0;
    platform::Object _listener;
};

}  // namespace carlot::test
