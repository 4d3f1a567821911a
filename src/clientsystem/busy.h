#pragma once

#include "platform/notification.h"

namespace carlot::clientsystem {

/* Something that is reserved or in use, and tells when it becomes free. Writing false raises
   `OnFree` with the object (even when it was already free); writing true raises nothing. */
template <class T>
class IBusy {
public:
    virtual ~IBusy() = default;
    virtual bool IsBusy() const = 0;
    virtual void SetIsBusy(bool busy) = 0;
    /* Listeners take the object that became free. */
    virtual platform::Notification<T*>& OnFree() = 0;
};

}  // namespace carlot::clientsystem
