/*
 * Drives each client's request through the lot as a state machine: waiting place, order, drive to
 * a service slot, worker, service with payment, departure. Init builds a handler factory per
 * station type and listens to the generators; an arriving client's request joins the open list,
 * and RunRequestLoop starts the step for its state. A step sets the next state and re-enters the
 * loop, or calls Wait when a slot or worker is lacking. A freed slot or manufacturer has the
 * waiting requests checked again, while a freed receiver looks for the nearest one itself.
 */
#include "clientsystem/request_service_manager.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "clientsystem/generator.h"
#include "clientsystem/lot_feedback.h"
#include "clientsystem/lot_services.h"
#include "clientsystem/next_frame.h"
#include "foundation/event_system_manager.h"
#include "platform/scene.h"

namespace carlot::clientsystem {

namespace {

// Listener tags of the manager.
constexpr int kClientTag = 1;
constexpr int kReceiverTag = 2;
constexpr int kSlotTag = 3;
constexpr int kManufacturerTag = 4;
// The tags from here on mark listeners on the slots and workers themselves; those above belong to
// the generators.
constexpr int kSlotFreeTag = 5;
constexpr int kReceiverFreeTag = 6;
constexpr int kManufacturerFreeTag = 7;

// A request without a client counts as standing at the origin, so distance searches still get a
// valid point.
glm::vec3 ClientPos(const IRequest& request) {
    IClient* client = request.Client();
    return client != nullptr ? client->GetWorldData().pos : glm::vec3(0.0f);
}

/* A worker's life token when it is a scene object. */
struct WorkerRef {
    IWorker* worker = nullptr;
    platform::LifeToken life;
    // Tells a scene object that has died from a worker that never had a life token. Without it, a
    // worker that is no platform object could not be told from a destroyed one.
    bool owned = false;

    explicit WorkerRef(IWorker* w) : worker(w) {
        if (const auto* object = dynamic_cast<const platform::Object*>(w)) {
            life = object->Life();
            owned = true;
        }
    }
    // Returns nullptr only for a scene object whose life has ended; other workers are returned as
    // they were given.
    IWorker* Get() const { return owned && life.expired() ? nullptr : worker; }
};

}  // namespace

RequestServiceManager::RequestServiceManager(platform::Scene& scene) : _scene(&scene) {}

RequestServiceManager::~RequestServiceManager() {
    DeInit();
}

// Returns the first factory of that type, or nullptr; callers treat a missing station kind like a
// station with no free slot.
HandlerFactory* RequestServiceManager::FactoryOf(RequestType type) const {
    for (const auto& factory : _handlerFactories) {
        if (factory && factory->GetCorrespondedRequest() == type) {
            return factory.get();
        }
    }
    return nullptr;
}

void RequestServiceManager::Init(IClientGenerator* clientGenerator,
                                 IMiddleManGenerator* middleManGenerator,
                                 IHandlerGenerator* handlerGenerator,
                                 IManufacturerGenerator* manufacturerGenerator) {
    _clientGenerator = clientGenerator;
    _middleManGenerator = middleManGenerator;
    _handlerGenerator = handlerGenerator;
    _manufacturerGenerator = manufacturerGenerator;
    _initialized = true;
    _generatorLives.clear();
    // The lives are stored in a fixed order: client, middleman, handler, manufacturer. DeInit
    // reads them by position, so a null generator still takes its place: without a middleman
    // generator the manufacturer's entry stays at index 3.
    for (const platform::Object* object :
         {dynamic_cast<const platform::Object*>(_clientGenerator),
          dynamic_cast<const platform::Object*>(_middleManGenerator),
          dynamic_cast<const platform::Object*>(_handlerGenerator),
          dynamic_cast<const platform::Object*>(_manufacturerGenerator)}) {
        _generatorLives.push_back(object != nullptr ? GeneratorLife{object->Life(), true}
                                                    : GeneratorLife{});
    }

    // The factories are built before the slot listener is added, because OnSlotAdded looks up a
    // factory by type and a slot that finds none is not stored in any station.
    if (_handlerGenerator != nullptr) {
        for (RequestType type : _handlerGenerator->GetAllTypes()) {
            auto factory =
                std::make_unique<HandlerFactory>(*_scene, _handlerGenerator, _manufacturerGenerator,
                                                 type, _handlerGenerator->GetClientType(type));
            // The factory gets the address of the member list, not of its elements, so the pointer
            // stays valid while the list grows in this loop.
            factory->BindStationList(&_handlerFactories);
            _handlerFactories.push_back(std::move(factory));
        }
    }

    if (_clientGenerator != nullptr) {
        _clientGenerator->OnGenerated().Add(
            this, [this](IGenerator<IClient>*, IClient* client) { OnClientArrived(client); },
            kClientTag);
    }
    if (_middleManGenerator != nullptr) {
        _middleManGenerator->OnGenerated().Add(
            this, [this](IGenerator<IReceiver>*, IReceiver* r) { OnReceiverAdded(r); },
            kReceiverTag);
    }
    if (_handlerGenerator != nullptr) {
        _handlerGenerator->OnGenerated().Add(
            this, [this](IGenerator<Handler>*, Handler* slot) { OnSlotAdded(slot); }, kSlotTag);
    }
    if (_manufacturerGenerator != nullptr) {
        _manufacturerGenerator->OnGenerated().Add(
            this, [this](IGenerator<IManufacturer>*, IManufacturer* m) { OnManufacturerAdded(m); },
            kManufacturerTag);
    }
}

// Does its work once per Init: the flag makes a later call, such as the one from the destructor,
// return at once.
void RequestServiceManager::DeInit() {
    if (!_initialized) {
        return;
    }
    _initialized = false;
    // The manager does not own the generators, and they may be destroyed first, so their life is
    // checked before their events are touched. The index must match the order used in Init.
    auto alive = [this](const void* generator, size_t index) {
        return generator != nullptr && _generatorLives[index].Alive();
    };
    if (alive(_clientGenerator, 0)) {
        _clientGenerator->OnGenerated().Remove(this, kClientTag);
    }
    if (alive(_middleManGenerator, 1)) {
        _middleManGenerator->OnGenerated().Remove(this, kReceiverTag);
    }
    if (alive(_handlerGenerator, 2)) {
        _handlerGenerator->OnGenerated().Remove(this, kSlotTag);
    }
    if (alive(_manufacturerGenerator, 3)) {
        _manufacturerGenerator->OnGenerated().Remove(this, kManufacturerTag);
    }
    for (IWorker* receiver : _workerFactory.GetAllReceiver()) {
        receiver->OnFree().Remove(this, kReceiverFreeTag);
    }
    for (const auto& factory : _handlerFactories) {
        if (!factory) {
            continue;
        }
        for (Handler* slot : factory->GetAllHandler()) {
            slot->OnFree().Remove(this, kSlotFreeTag);
        }
    }
    // Emptying the list also stops requests still held by pending callbacks, as RunRequestLoop
    // refuses those that are not open.
    _requests.clear();
}

// ---- generator events ----

void RequestServiceManager::OnClientArrived(IClient* client) {
    if (client == nullptr) {
        return;
    }
    // The request may arrive after the manager is gone, so the life token has to be tested before
    // any member is used. The other delayed callbacks in this class follow the same order.
    client->GetInLine([life = Life(), this](std::shared_ptr<IRequest> request) {
        if (life.expired() || !Active() || !request) {
            return;
        }
        // The request must be in the list before the loop runs, since RunRequestLoop returns early
        // for one that IsOpen does not find.
        _requests.push_back(request);
        RunRequestLoop(request);
    });
}

void RequestServiceManager::OnReceiverAdded(IReceiver* receiver) {
    if (receiver == nullptr) {
        return;
    }
    _workerFactory.Add(receiver);
    // Removing first leaves a single listener when the same receiver is added again; otherwise
    // each free notice would be handled twice.
    receiver->OnFree().Remove(this, kReceiverFreeTag);
    receiver->OnFree().Add(
        this, [this](IWorker* worker) { OnReceiverFree(worker); }, kReceiverFreeTag);
    // Set last, with the listener in place, so that a free notice raised by this call reaches the
    // manager.
    receiver->SetIsBusy(false);
}

void RequestServiceManager::OnManufacturerAdded(IManufacturer* manufacturer) {
    if (manufacturer == nullptr) {
        return;
    }
    _workerFactory.Add(manufacturer);
    manufacturer->OnFree().Remove(this, kManufacturerFreeTag);
    // Unlike a freed receiver, a freed manufacturer does not choose a request itself. All waiting
    // requests are checked at once, and WorkerCall asks for a manufacturer by request type.
    manufacturer->OnFree().Add(
        this,
        [this](IWorker*) {
            if (Active()) {
                CheckRequests();
            }
        },
        kManufacturerFreeTag);
    manufacturer->SetIsBusy(false);
}

void RequestServiceManager::OnSlotAdded(Handler* slot) {
    if (slot == nullptr) {
        return;
    }
    if (HandlerFactory* factory = FactoryOf(slot->GetRequestType())) {
        factory->Add(slot);
    }
    // The slot is listened to even when no factory matched its type.
    slot->OnFree().Remove(this, kSlotFreeTag);
    slot->OnFree().Add(
        this, [this](Handler* freed) { OnSlotFree(freed); }, kSlotFreeTag);
}

void RequestServiceManager::OnSlotFree(Handler* slot) {
    // The slot may be destroyed or taken again before the delayed call runs. The handle and the
    // busy check cover both cases, so a slot freed and reused in the same frame, as in
    // MoveToService, starts no needless check.
    platform::Handle<Handler> handle(slot);
    InvokeNextFrame(this, [this, handle]() {
        if (Active() && handle && !handle->IsBusy()) {
            CheckRequests();
        }
    });
}

void RequestServiceManager::OnReceiverFree(IWorker* worker) {
    auto* receiver = dynamic_cast<IReceiver*>(worker);
    if (receiver == nullptr) {
        return;
    }
    // The wait lets the step that freed the receiver finish first. By then the receiver may be
    // gone or busy with another request, and in both cases it looks for nothing.
    InvokeNextFrame(this, [this, ref = WorkerRef(receiver)]() {
        IWorker* live = ref.Get();
        if (Active() && live != nullptr && !live->IsBusy()) {
            FindWork(static_cast<IReceiver*>(live));
        }
    });
}

// ---- the loop ----

bool RequestServiceManager::IsOpen(const IRequest* request) const {
    return std::any_of(_requests.begin(), _requests.end(),
                       [request](const RequestPtr& r) { return r.get() == request; });
}

void RequestServiceManager::CheckRequests() {
    // A snapshot: the loop may finish requests (or add none) while the walk goes on.
    const std::vector<RequestPtr> snapshot = _requests;
    // Walks from the newest request to the oldest, so a later arrival gets the first try at a
    // freed slot or worker.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (!Active()) {
            return;
        }
        const RequestPtr& request = *it;
        // The open check is needed because an earlier turn of this walk may have finished a
        // request that the snapshot still holds.
        if (!request->IsBeingTakingCare() && IsOpen(request.get())) {
            RunRequestLoop(request);
        }
    }
}

void RequestServiceManager::RunRequestLoop(const RequestPtr& request) {
    if (!Active() || !IsOpen(request.get())) {
        return;
    }
    // Marks the request as taken, so that CheckRequests and FindWork pass over it while a step is
    // running.
    request->SetIsBeingTakingCare(true);
    // The state names the step to start, not one already done. Each step must therefore store the
    // next state before it calls back here, or the same step would start again.
    switch (request->GetRequestState()) {
        case RequestState::EnteringArea:
            WaitingPlace(request);
            break;
        case RequestState::ReadyForSubmit:
            OrderTaking(request, nullptr);
            break;
        case RequestState::ReadyForService:
            MoveToService(request);
            break;
        case RequestState::WaitingService:
            WorkerCall(request);
            break;
        case RequestState::InService:
            Service(request);
            break;
        case RequestState::Complete:
            Finish(request);
            break;
    }
}

void RequestServiceManager::WaitingPlace(const RequestPtr& request) {
    // On the first level the client drives straight to a station of the requested kind; on later
    // ones it first waits in a parking slot.
    const bool firstLevel = GameContextOf(*_scene).IsFirstLevel();
    HandlerFactory* factory = FactoryOf(firstLevel ? request->GetRequestType() : RequestType::Park);
    Handler* slot =
        factory != nullptr ? factory->GetAppropriateHandler(ClientPos(*request)) : nullptr;
    IClient* client = request->Client();
    if (slot == nullptr || client == nullptr) {
        Wait(*request);
        return;
    }
    request->SetHandler(slot);
    // The slot is marked busy before the drive rather than on arrival, so it counts as taken while
    // the vehicle is still on its way.
    slot->SetIsBusy(true);
    // Replaces the duration given at construction: from here on, taking the order needs one
    // second.
    request->SetRequestReceiveDuration(1.0f);
    client->HandleMovement(slot->GetWorldData(),
                           [life = Life(), this, request]() {
                               if (life.expired() || !Active()) {
                                   return;
                               }
                               foundation::EventSystemManager::Of(*_scene).InvokeEvent(
                                   foundation::EventId::CarStartParking);
                               request->SetRequestState(RequestState::ReadyForSubmit);
                               RunRequestLoop(request);
                           },
                           firstLevel ? CarState::Idle : CarState::InPark, false,
                           {RoadType::Enter});
}

// A null receiver means one has to be found; FindWork passes itself a receiver that is already
// chosen.
void RequestServiceManager::OrderTaking(const RequestPtr& request, IReceiver* receiver) {
    if (receiver == nullptr) {
        receiver = _workerFactory.GetRequestReceiver(ClientPos(*request));
    }
    if (receiver == nullptr) {
        Wait(*request);
        return;
    }
    receiver->SetIsBusy(true);
    receiver->ReceiveRequestFromClient(request.get(),
                                       [life = Life(), this, request, ref = WorkerRef(receiver)]() {
                                           if (life.expired() || !Active()) {
                                               return;
                                           }
                                           // The receiver may be destroyed while it takes the
                                           // order. The request moves on regardless, and only the
                                           // release of the worker is skipped.
                                           if (IWorker* worker = ref.Get()) {
                                               worker->SetIsBusy(false);
                                           }
                                           request->SetRequestState(RequestState::ReadyForService);
                                           RunRequestLoop(request);
                                       });
}

void RequestServiceManager::MoveToService(const RequestPtr& request) {
    Handler* old = request->GetHandler();
    // The waiting place is released before the search so that it can be chosen again as the
    // service slot. If the search fails, it is marked busy again below.
    if (old != nullptr) {
        old->SetIsBusy(false);
    }
    HandlerFactory* factory = FactoryOf(request->GetRequestType());
    Handler* slot =
        factory != nullptr ? factory->GetAppropriateHandler(ClientPos(*request)) : nullptr;
    IClient* client = request->Client();
    if (slot == nullptr || client == nullptr) {
        Wait(*request);
        if (old != nullptr) {
            old->SetIsBusy(true);  // the vehicle keeps its waiting place
        }
        return;
    }
    slot->SetIsBusy(true);
    // The vehicle already stands in the chosen slot, so there is no drive. This can happen on the
    // first level, where the waiting place is itself a slot of the requested kind.
    if (slot == old) {
        request->SetRequestState(RequestState::WaitingService);
        RunRequestLoop(request);
        return;
    }
    request->SetHandler(slot);
    client->HandleMovement(slot->GetWorldData(),
                           [life = Life(), this, request]() {
                               if (life.expired() || !Active()) {
                                   return;
                               }
                               request->SetRequestState(RequestState::WaitingService);
                               RunRequestLoop(request);
                           },
                           CarState::Idle, true, {RoadType::Enter});
}

void RequestServiceManager::WorkerCall(const RequestPtr& request) {
    Handler* slot = request->GetHandler();
    if (slot == nullptr) {
        Wait(*request);
        return;
    }
    // A slot that needs no worker goes straight to the service.
    if (!slot->IsNeedWorker()) {
        request->SetRequestState(RequestState::InService);
        RunRequestLoop(request);
        return;
    }
    const glm::vec3 pos = ClientPos(*request);
    IWorker* worker = _workerFactory.GetManufacturer(pos, request->GetRequestType());
    // Receivers step in only when no manufacturer was found and CanReceiverWork allows it.
    if (worker == nullptr && CanReceiverWork) {
        worker = _workerFactory.GetRequestReceiver(pos);
    }
    if (worker == nullptr) {
        Wait(*request);
        return;
    }
    AssignWorker(request, worker);
}

void RequestServiceManager::AssignWorker(const RequestPtr& request, IWorker* worker) {
    Handler* slot = request->GetHandler();
    if (slot == nullptr) {
        Wait(*request);
        return;
    }
    // The worker is stored in the slot, not in the request; Service reads it from there to start
    // the service and to release the worker afterwards.
    slot->SetCurrentWorker(worker);
    worker->SetIsBusy(true);
    request->SetRequestState(RequestState::InService);
    RunRequestLoop(request);
}

void RequestServiceManager::Service(const RequestPtr& request) {
    Handler* slot = request->GetHandler();
    if (slot == nullptr) {
        Wait(*request);
        return;
    }
    // The cast succeeds only when a receiver is doing the service; a manufacturer or a slot
    // without a worker skips the idle sequence.
    if (auto* receiver = dynamic_cast<IReceiver*>(slot->GetCurrentWorker())) {
        receiver->PlayIdleSequence(0.2f);
    }
    slot->HandleRequest(
        [life = Life(), this, request](Handler* done) {
            if (life.expired() || !Active() || done == nullptr) {
                return;
            }
            done->SetIsBusy(false);
            if (IWorker* worker = done->GetCurrentWorker()) {
                worker->SetIsBusy(false);
                done->SetCurrentWorker(nullptr);
            }
            IWallet& wallet = WalletOf(*_scene);
            // The income is the slot's price times the booster: a price of 100 at multiplier 2
            // pays 200. Without an economy the multiplier is 1 and nothing is credited, but the
            // money text still shows 100.
            const foundation::IdleNumber amount =
                done->ProductPrice *
                foundation::IdleNumber(static_cast<double>(wallet.GetActiveMultiplier()));
            wallet.AddResource(amount, CurrencyType::Cash, SourceType::Service);
            PlayCoinAnimation(*_scene, CoinText(amount.ToString()), done->GetWorldData().pos);
            request->SetRequestState(RequestState::Complete);
            RunRequestLoop(request);
        },
        request);
}

void RequestServiceManager::Finish(const RequestPtr& request) {
    IClient* client = request->Client();
    const RequestPtr keep = request;  // the list may hold the last reference
    if (client != nullptr) {
        client->LeaveArea();
    }
    // The request leaves the list before the notice is raised, so listeners already find it
    // closed. They may be handed a null client.
    std::erase_if(_requests, [&keep](const RequestPtr& r) { return r == keep; });
    _onSingleLoopCompleted.Raise(client);
}

void RequestServiceManager::FindWork(IReceiver* receiver) {
    const glm::vec3 from = receiver->GetWorldData().pos;
    RequestPtr best;
    float bestDistance = std::numeric_limits<float>::max();
    // Only requests that wait for a person qualify: an order to be taken or a slot without a
    // worker. Those waiting for a free slot are left to CheckRequests.
    for (const RequestPtr& request : _requests) {
        if (request->IsBeingTakingCare()) {
            continue;
        }
        const RequestState state = request->GetRequestState();
        if (state != RequestState::ReadyForSubmit && state != RequestState::WaitingService) {
            continue;
        }
        const float d = glm::distance(ClientPos(*request), from);
        // The strict comparison keeps the earlier request on a tie: with distances 8, 3 and 3 the
        // second one is chosen.
        if (d < bestDistance) {
            bestDistance = d;
            best = request;
        }
    }
    if (!best) {
        return;
    }
    // Set here because both branches below start their step directly, without passing through
    // RunRequestLoop, which otherwise sets the flag.
    best->SetIsBeingTakingCare(true);
    if (best->GetRequestState() == RequestState::WaitingService) {
        // A receiver that finds a waiting slot serves it, whether or not receivers may work.
        AssignWorker(best, receiver);
    } else {
        OrderTaking(best, receiver);
    }
}

}  // namespace carlot::clientsystem
