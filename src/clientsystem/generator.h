#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "foundation/game_types.h"
#include "platform/notification.h"

namespace carlot::clientsystem {

class IClient;
class IReceiver;
class IManufacturer;
class Handler;
class handlerParent;

/* Something that creates actors of one kind and announces each new one. */
template <class T>
class IGenerator {
public:
    virtual ~IGenerator() = default;
    /* Raised with the generator and the new actor. */
    virtual platform::Notification<IGenerator<T>*, T*>& OnGenerated() = 0;
    /* Raises OnGenerated with this generator as the sender. */
    virtual void InvokeOnGenerated(T* item) { OnGenerated().Raise(this, item); }
    virtual void Generate() = 0;
};

/* Makes client vehicles with their drivers. */
class IClientGenerator : public IGenerator<IClient> {
public:
    using IGenerator<IClient>::Generate;
    virtual void Generate(ClientType clientType, RequestType requestType) = 0;
    /* Where client vehicles appear. */
    virtual glm::vec3 GetSpawnPos() const = 0;
};

/* Makes request receivers. */
class IMiddleManGenerator : public IGenerator<IReceiver> {};

/* Makes station workers of one service kind. */
class IManufacturerGenerator : public IGenerator<IManufacturer> {
public:
    using IGenerator<IManufacturer>::Generate;
    /* A worker of that kind at the generator's default place. */
    virtual void Generate(RequestType requestType) = 0;
    /* A worker of that kind at `pos`. */
    virtual void Generate(RequestType requestType, const glm::vec3& pos) = 0;
};

/* Switches the run's pre-placed station slots on, one by one. */
class IHandlerGenerator : public IGenerator<Handler> {
public:
    using IGenerator<Handler>::Generate;
    /* Switches the next slot of that kind on: in its gift box when `isNew`, else usable. */
    virtual void Generate(RequestType type, bool isNew) = 0;
    /* The slot the next Generate of that kind switches on; nullptr when the kind has none. */
    virtual Handler* GetNextHandler(RequestType type) const = 0;
    virtual ClientType GetClientType(RequestType type) const = 0;
    /* The station kinds of the run, in the order of the run's station list. */
    virtual std::vector<RequestType> GetAllTypes() const = 0;
    /* The kind's lot area; nullptr when the scene has none. */
    virtual handlerParent* GetHandlerParent(RequestType type) const = 0;
    /* Whether the kind's slots are used in list order instead of nearest first. */
    virtual bool ShouldFindByOrder(RequestType type) const = 0;
};

}  // namespace carlot::clientsystem
