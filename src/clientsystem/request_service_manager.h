#pragma once

#include <memory>
#include <vector>

#include "clientsystem/handler_factory.h"
#include "clientsystem/request.h"
#include "clientsystem/worker_factory.h"
#include "platform/notification.h"
#include "platform/object.h"

namespace carlot::platform {
class Scene;
}

namespace carlot::clientsystem {

class IClientGenerator;
class IMiddleManGenerator;
class IHandlerGenerator;
class IManufacturerGenerator;

/* The heart of the lot: takes every client the run spawns, turns its wish into a request and
   walks the request through its states (waiting place, order taking, service slot, worker,
   service, payment, leaving). At each step it takes the nearest free slot, receiver or worker;
   when none is free the request waits and is tried again when one becomes free. One per run. */
class RequestServiceManager : public platform::Object {
public:
    explicit RequestServiceManager(platform::Scene& scene);
    ~RequestServiceManager() override;
    RequestServiceManager(const RequestServiceManager&) = delete;
    RequestServiceManager& operator=(const RequestServiceManager&) = delete;

    /* Whether receivers may also serve at slots that need a worker (set before Init). */
    bool CanReceiverWork = false;

    /* Stores the generators, creates one station kind per slot kind of the run and listens
       to the four generators. */
    void Init(IClientGenerator* clientGenerator, IMiddleManGenerator* middleManGenerator,
              IHandlerGenerator* handlerGenerator, IManufacturerGenerator* manufacturerGenerator);
    /* Stops listening and forgets every open request; later callbacks of actors do nothing. */
    void DeInit();

    HandlerFactory::StationList& GetHandlerFactories() { return _handlerFactories; }
    const HandlerFactory::StationList& GetHandlerFactories() const { return _handlerFactories; }
    WorkerFactory& GetWorkerFactory() { return _workerFactory; }
    /* Raised with the client when its request is finished. */
    platform::Notification<IClient*>& OnSingleLoopCompleted() { return _onSingleLoopCompleted; }
    /* The open requests in order of arrival at the queue place. */
    const std::vector<std::shared_ptr<IRequest>>& GetRequests() const { return _requests; }

private:
    using RequestPtr = std::shared_ptr<IRequest>;

    HandlerFactory* FactoryOf(RequestType type) const;
    bool Active() const { return _initialized; }

    // Generator events.
    void OnClientArrived(IClient* client);
    void OnReceiverAdded(IReceiver* receiver);
    void OnManufacturerAdded(IManufacturer* manufacturer);
    void OnSlotAdded(Handler* slot);
    void OnSlotFree(Handler* slot);
    void OnReceiverFree(IWorker* worker);

    /* Newest request first: runs the loop on every request nobody works on. */
    void CheckRequests();
    void RunRequestLoop(const RequestPtr& request);
    /* Waiting means: nobody works on the request until a resource frees up. */
    static void Wait(IRequest& request) { request.SetIsBeingTakingCare(false); }

    void WaitingPlace(const RequestPtr& request);
    void OrderTaking(const RequestPtr& request, IReceiver* receiver);
    void MoveToService(const RequestPtr& request);
    void WorkerCall(const RequestPtr& request);
    void AssignWorker(const RequestPtr& request, IWorker* worker);
    void Service(const RequestPtr& request);
    void Finish(const RequestPtr& request);
    void FindWork(IReceiver* receiver);
    bool IsOpen(const IRequest* request) const;

    platform::Scene* _scene;
    std::vector<RequestPtr> _requests;
    HandlerFactory::StationList _handlerFactories;
    WorkerFactory _workerFactory;
    IHandlerGenerator* _handlerGenerator = nullptr;
    IMiddleManGenerator* _middleManGenerator = nullptr;
    IClientGenerator* _clientGenerator = nullptr;
    IManufacturerGenerator* _manufacturerGenerator = nullptr;
    /* The generators' lives (scene components): a manager torn down with its scene stops
       listening only to those still there. */
    struct GeneratorLife {
        platform::LifeToken life;
        bool owned = false;
        bool Alive() const { return !owned || !life.expired(); }
    };
    std::vector<GeneratorLife> _generatorLives;
    platform::Notification<IClient*> _onSingleLoopCompleted;
    bool _initialized = false;
};

}  // namespace carlot::clientsystem
