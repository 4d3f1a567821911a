#pragma once

#include "platform/notification.h"

namespace carlot::clientsystem {

/* A collection that announces what is added to it. */
template <class T>
class IFactory {
public:
    virtual ~IFactory() = default;
    /* Raised after an item was added, with the factory and the item. */
    virtual platform::Notification<IFactory<T>*, T*>& OnAdded() = 0;
    virtual void Add(T* item) = 0;
};

}  // namespace carlot::clientsystem
