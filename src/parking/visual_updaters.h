#pragma once

#include "foundation/game_types.h"
#include "platform/scene.h"

namespace carlot::clientsystem {
class handlerParent;
}

namespace carlot::parking {

class GenericHandler;

/* Puts its service kind's icon and header on a lot (nothing for a kind without a look). */
class LotVisualUpdater : public platform::Component {
public:
    platform::Handle<clientsystem::handlerParent> m_handlerParent;
    /* The lot's icon (its tag names the sprite). */
    platform::Handle<platform::GameObject> m_iconRenderer;
    /* The header's mesh holder (its tag names the mesh). */
    platform::Handle<platform::GameObject> m_headerFilter;

protected:
    void Start() override;

private:
    RequestType _type = RequestType::None;
};

/* Puts its service kind's unit header on a slot (nothing for a kind without a look). */
class UnitVisualUpdater : public platform::Component {
public:
    platform::Handle<GenericHandler> m_genericHandler;
    platform::Handle<platform::GameObject> m_unitHeaderParent;

protected:
    void Start() override;

private:
    RequestType _type = RequestType::None;
};

}  // namespace carlot::parking
