/*
 * Runs one service on a slot and tells vehicles and workers where to stand. HandleRequest goes
 * straight to the kind's HandleRequestInternal, or first sends the assigned worker to GetWorkerPos
 * and continues from the arrival callback. A kind that needs a worker therefore has to get one
 * through SetCurrentWorker first; otherwise the request is dropped and `onHandle` is not called.
 */
#include "clientsystem/handler.h"

#include "clientsystem/request.h"
#include "clientsystem/worker.h"
#include "platform/log.h"

namespace carlot::clientsystem {

Handler::Handler(std::unique_ptr<HandlerState> boxState, std::unique_ptr<HandlerState> activeState)
    : _boxState(std::move(boxState)), _activeState(std::move(activeState)) {
    _boxState->Init(this);
    _activeState->Init(this);
}

Handler::~Handler() = default;

void Handler::Awake() {
    if (!m_vehicleLookPoint) {
        platform::Log::Error("The slot " + GetGameObject().GetName() +
                             " has no vehicle look point; vehicles there face along its target.");
    }
}

// The flag is stored before the event goes out, so a listener already sees the slot as free and
// may reserve it again from inside the call.
void Handler::SetIsBusy(bool busy) {
    _isBusy = busy;
    if (!busy) {
        _onFree.Raise(this);
    }
}

IWorker* Handler::GetCurrentWorker() const {
    if (_currentWorkerOwned && _currentWorkerLife.expired()) {
        return nullptr;
    }
    return _currentWorker;
}

// A worker that is a platform object is watched through its life token, so GetCurrentWorker gives
// nullptr once it is gone. Any other worker has no token and is returned until it is replaced.
void Handler::SetCurrentWorker(IWorker* worker) {
    _currentWorker = worker;
    const auto* object = dynamic_cast<const platform::Object*>(worker);
    _currentWorkerOwned = object != nullptr;
    _currentWorkerLife = object != nullptr ? object->Life() : platform::LifeToken{};
}

void Handler::HandleRequest(OnHandle onHandle, std::shared_ptr<IRequest> request) {
    if (!IsNeedWorker()) {
        HandleRequestInternal(std::move(onHandle), std::move(request));
        return;
    }
    IWorker* worker = GetCurrentWorker();
    if (worker == nullptr) {
        return;
    }
    // The slot can be destroyed while the worker walks, so the callback tests the captured life
    // token before it touches `this`. It is mutable because it moves its captures on, which makes
    // it good for one call.
    worker->Move(GetWorkerPos(), [life = Life(), this, onHandle = std::move(onHandle),
                                  request = std::move(request)]() mutable {
        if (!life.expired()) {
            HandleRequestInternal(std::move(onHandle), std::move(request));
        }
    });
}

WorldObjectData Handler::GetWorldData() const {
    const platform::GameObject* target = m_vehicleTargetPoint.Get();
    const platform::GameObject& anchor = target != nullptr ? *target : GetGameObject();
    const glm::vec3 pos = anchor.GetPosition();
    if (const platform::GameObject* look = m_vehicleLookPoint.Get()) {
        return WorldObjectData(pos, look->GetPosition());
    }
    // No look point: face along the target's own forward direction.
    return WorldObjectData(pos, pos + anchor.Forward());
}

WorldObjectData Handler::GetWorkerPos() const {
    const platform::GameObject* worker = m_workerTargetPoint.Get();
    if (worker == nullptr) {
        return WorldObjectData(GetGameObject());
    }
    return WorldObjectData(worker->GetPosition(), GetWorldData().pos);
}

void Handler::SetBoxState() {
    _handlerStateMachine.SetState(_boxState.get());
}

void Handler::SetActiveState() {
    _handlerStateMachine.SetState(_activeState.get());
}

}  // namespace carlot::clientsystem
