#pragma once

#include <memory>
#include <vector>

#include "clientsystem/handler_factory.h"
#include "clientsystem/lot_run.h"
#include "foundation/game_types.h"
#include "foundation/idle_number.h"
#include "gameplay/client_selector.h"
#include "gameplay/generator_initializer.h"
#include "platform/notification.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace carlot::clientsystem {
class IClient;
class IClientGenerator;
class IHandlerGenerator;
class IManufacturerGenerator;
class IMiddleManGenerator;
class IReceiver;
class IWorker;
class RequestServiceManager;
template <class T>
class IFactory;
}  // namespace carlot::clientsystem

namespace carlot::gameplay {

class IPrefDataGetter;
class IPrefDataSetter;

/* One level: a service lot with its stations, workers and the stream of client vehicles. It
   keeps its stations and workers in step with the progress record, lets clients in 0.2 s apart
   while the lot has room, and tears itself down at the run switch. */
class Run final : public clientsystem::LotRun {
public:
    Run();
    ~Run() override;

    /* Pause between two generated clients, seconds. */
    static constexpr float kClientCooldown = 0.2f;

    /* Raised at the end of Init. */
    platform::Notification<>& OnRunInitialized() { return _onRunInitialized; }

    /* Builds the request service manager, station kinds, level data, client selector,
       receivers, stored slots and workers, and starts the client flow (in that order). */
    void Init(IPrefDataGetter* getter, IPrefDataSetter* setter);
    /* Tear-down: bars, flow, listeners, the manager and the station list; destroys the run. */
    void DeInit();

    /* Starts the flow when the lot has room and no flow runs. */
    void StartClientFlow();
    void StopClientFlow();
    bool IsClientFlowRunning() const;

    int ClientCapacity() const override { return _clientCapacity; }
    /* Stores the capacity in the record (unsaved) and starts the flow. */
    void SetClientCapacity(int capacity) override;
    /* Clients currently in the lot. */
    int CurrentClientCount() const;

    /* Every station at its last level (a station without upgrade data counts as there). */
    bool IsRunCompleted() const;
    /* The first station of that type; nullptr if absent. */
    clientsystem::HandlerFactory* GetHandlerFactory(RequestType type) const override;
    /* The stations that have upgrade data, in list order. */
    std::vector<clientsystem::HandlerFactory*> GetHandlerFactories() const override;
    /* Every station, in list order. */
    std::vector<clientsystem::HandlerFactory*> GetAllHandlerFactories() const;
    /* The first station that is not parking; nullptr if none. */
    clientsystem::HandlerFactory* GetFirstFactory() const override;
    /* Levels of the first station of the list. */
    int MaxStationCount() const;
    /* Sum over unlocked stations with upgrade data of prize / list position (1-based). */
    foundation::IdleNumber GetTipProfit() const;

    clientsystem::RequestServiceManager* GetRequestServiceManager() const {
        return _rsManager.get();
    }
    clientsystem::IManufacturerGenerator* ManufacturerGenerator() const override {
        return _manufacturerGenerator;
    }
    clientsystem::IMiddleManGenerator* MiddleManGenerator() const override {
        return _middleManGenerator;
    }
    clientsystem::IHandlerGenerator* HandlerGenerator() const override { return _handlerGenerator; }
    clientsystem::IClientGenerator* ClientGenerator() const { return _clientGenerator; }
    GeneratorInitializer<clientsystem::IReceiver>& MiddlemanInitializer() {
        return _middlemanInitializer;
    }
    HandlerGeneratorInitializer& HandlerInitializer() { return _handlerInitializer; }
    ClientSelector& GetClientSelector() { return _clientSelector; }
    bool CanMiddlemanWork() const { return _canMiddlemanWork; }

protected:
    void OnDestroy() override;

private:
    platform::Routine Flow();
    void GenerateNextClient();
    void OnClientGenerated(clientsystem::IClient* client);
    void OnClientFinished(clientsystem::IClient* client);
    void OnSlotAdded(clientsystem::HandlerFactory& station, clientsystem::Handler* handler);
    void OnWorkerAdded(clientsystem::IWorker* worker);
    void HideStationsUntilFirstCar();
    void SetStationsVisible(bool visible);

    platform::Notification<> _onRunInitialized;
    clientsystem::IClientGenerator* _clientGenerator = nullptr;
    clientsystem::IManufacturerGenerator* _manufacturerGenerator = nullptr;
    clientsystem::IMiddleManGenerator* _middleManGenerator = nullptr;
    clientsystem::IHandlerGenerator* _handlerGenerator = nullptr;
    GeneratorInitializer<clientsystem::IReceiver> _middlemanInitializer;
    HandlerGeneratorInitializer _handlerInitializer;
    std::unique_ptr<clientsystem::RequestServiceManager> _rsManager;
    /* The manager's own station list (shared, not copied). */
    clientsystem::HandlerFactory::StationList* _handlerFactories = nullptr;
    platform::RoutineHandle _flowEnumerator;
    struct ClientEntry {
        clientsystem::IClient* client;
        platform::LifeToken life;
        bool owned;
    };
    std::vector<ClientEntry> _currentClients;
    IPrefDataGetter* _prefDataGetter = nullptr;
    IPrefDataSetter* _prefDataSetter = nullptr;
    int _clientCapacity = 0;
    ClientSelector _clientSelector;
    bool _canMiddlemanWork = false;
    bool _stationsHidden = false;
    bool _initialized = false;
};

}  // namespace carlot::gameplay
