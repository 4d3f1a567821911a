#pragma once

#include <functional>

#include "clientsystem/busy.h"
#include "clientsystem/world_object.h"
#include "foundation/game_types.h"

namespace carlot::clientsystem {

class IRequest;

/* A walking worker of the lot. */
class IWorker : public IWorldObject, public IBusy<IWorker> {
public:
    /* Walks to `target.pos`, faces `target.lookPoint` there and calls `onComplete`. */
    virtual void Move(const WorldObjectData& target, std::function<void()> onComplete) = 0;
};

/* A receiver (middleman, the cashier figure): takes the orders of waiting clients. */
class IReceiver : public IWorker {
public:
    /* Walks to the request's client, takes the order during the request's receive duration,
       then calls `onReceived`. */
    virtual void ReceiveRequestFromClient(IRequest* request, std::function<void()> onReceived) = 0;
    /* Starts the idle bob with the given half-period in seconds. */
    virtual void PlayIdleSequence(float duration) = 0;
};

/* A worker bound to one service kind. */
class IManufacturer : public IWorker {
public:
    virtual RequestType GetRequestType() const = 0;
    virtual void SetRequestType(RequestType requestType) = 0;
};

}  // namespace carlot::clientsystem
