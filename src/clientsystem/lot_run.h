#pragma once

#include <vector>

#include "foundation/game_types.h"
#include "platform/scene.h"

namespace carlot::clientsystem {

class HandlerFactory;
class IHandlerGenerator;
class IManufacturerGenerator;
class IMiddleManGenerator;

/* A run as its lot sees it: the station kinds in list order, the generators of new slots,
   workers and receivers, and the room for clients. The station areas find it among their
   ancestors; the task prizes act on it. `gameplay::Run` is the run. */
class LotRun : public platform::Component {
public:
    /* The first station kind of that type; nullptr if absent. */
    virtual HandlerFactory* GetHandlerFactory(RequestType type) const = 0;
    /* The station kinds that have upgrade data, in list order. */
    virtual std::vector<HandlerFactory*> GetHandlerFactories() const = 0;
    /* The first station kind that is not parking; nullptr if none. */
    virtual HandlerFactory* GetFirstFactory() const = 0;

    virtual IHandlerGenerator* HandlerGenerator() const = 0;
    virtual IManufacturerGenerator* ManufacturerGenerator() const = 0;
    virtual IMiddleManGenerator* MiddleManGenerator() const = 0;

    /* How many clients may be in the lot at once. */
    virtual int ClientCapacity() const = 0;
    /* Stores the capacity in the record (unsaved) and lets clients in up to it. */
    virtual void SetClientCapacity(int capacity) = 0;
};

}  // namespace carlot::clientsystem
