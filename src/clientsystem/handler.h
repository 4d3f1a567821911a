#pragma once

#include <functional>
#include <memory>

#include "clientsystem/busy.h"
#include "clientsystem/state_machine.h"
#include "clientsystem/world_object.h"
#include "foundation/game_types.h"
#include "foundation/idle_number.h"
#include "platform/scene.h"

namespace carlot::clientsystem {

class Handler;
class IRequest;
class IWorker;

/* A state of a station slot, told its slot when the slot is made. The station objects supply
   the two a slot has (wrapped in its gift box, usable): they know what each looks like. */
class HandlerState : public IState {
public:
    void Init(Handler* handler) { _handler = handler; }
    Handler* GetHandler() const { return _handler; }

protected:
    Handler* _handler = nullptr;
};

/* One service slot: a place on the lot where a client vehicle stops and, if the kind needs
   one, a worker stands. It carries the busy flag, the worker assigned for the current service,
   the service duration and the price of one service. The concrete kinds (a generic service
   slot, a parking place) decide what the service does. */
class Handler : public platform::Component, public IBusy<Handler> {
public:
    using OnHandle = std::function<void(Handler*)>;

    ~Handler() override;

    // Scene data (set by the lot's template).
    /* The slot's working equipment: shown while active, hidden while boxed. */
    platform::Handle<platform::GameObject> activePart;
    ClientType m_clientType = ClientType::All;
    /* Where a client vehicle stops; the slot's position for matching. */
    platform::Handle<platform::GameObject> m_vehicleTargetPoint;
    /* Where the worker stands while serving; may be absent. */
    platform::Handle<platform::GameObject> m_workerTargetPoint;
    /* The point a stopped vehicle turns to face; may be absent. */
    platform::Handle<platform::GameObject> m_vehicleLookPoint;
    RequestType m_requestType = RequestType::None;

    /* Length of one service in seconds. */
    float Duration = 0.0f;
    /* Price of one service before the profit booster. */
    foundation::IdleNumber ProductPrice;

    RequestType GetRequestType() const { return m_requestType; }
    ClientType GetClientType() const { return m_clientType; }

    bool IsBusy() const override { return _isBusy; }
    /* Stores the flag; writing false raises OnFree even when the slot was already free. */
    void SetIsBusy(bool busy) override;
    platform::Notification<Handler*>& OnFree() override { return _onFree; }

    /* Whether a worker must come to the slot before the service starts. */
    virtual bool IsNeedWorker() const = 0;

    /* The worker assigned for the current service, or nullptr. */
    IWorker* GetCurrentWorker() const;
    void SetCurrentWorker(IWorker* worker);

    /* Runs the service: at once when no worker is needed, otherwise once the assigned worker
       has walked to the slot (nothing without a worker). `onHandle` is called when it ends. */
    void HandleRequest(OnHandle onHandle, std::shared_ptr<IRequest> request);
    /* Where a vehicle coming to the slot stops and what it faces. */
    WorldObjectData GetWorldData() const;
    /* Where the worker stands and what it faces. */
    WorldObjectData GetWorkerPos() const;

    /* Wraps the slot in its gift box (busy, equipment hidden). */
    void SetBoxState();
    /* Makes the slot usable (free, equipment shown). */
    void SetActiveState();
    HandlerState* GetHandlerActiveState() const { return _activeState.get(); }
    HandlerState* GetBoxState() const { return _boxState.get(); }
    const StateMachine& GetStateMachine() const { return _handlerStateMachine; }

protected:
    /* A slot with the gift-box and usable states its kind supplies; both are told their slot
       now, so a slot switched off before it wakes still has them. */
    Handler(std::unique_ptr<HandlerState> boxState, std::unique_ptr<HandlerState> activeState);

    /* The creation hook: checks the slot's look point. Kinds extend it. */
    void Awake() override;
    /* The service itself, run when the worker (if any) has arrived. */
    virtual void HandleRequestInternal(OnHandle onHandle, std::shared_ptr<IRequest> request) = 0;

private:
    bool _isBusy = false;
    StateMachine _handlerStateMachine;
    std::unique_ptr<HandlerState> _boxState;
    std::unique_ptr<HandlerState> _activeState;
    platform::Notification<Handler*> _onFree;
    IWorker* _currentWorker = nullptr;
    platform::LifeToken _currentWorkerLife;
    bool _currentWorkerOwned = false;
};

}  // namespace carlot::clientsystem
