#pragma once

#include <vector>

#include "clientsystem/generator.h"
#include "foundation/pair.h"
#include "platform/scene.h"

namespace carlot::clientsystem {
class Handler;
class handlerParent;
}  // namespace carlot::clientsystem

namespace carlot::parking {

/* One station kind of the lot: its pre-placed slots in switch-on order and its lot area. */
struct HandlerPair {
    RequestType type = RequestType::None;
    std::vector<platform::Handle<clientsystem::Handler>> handlers;
    /* Use the slots in list order instead of nearest first. */
    bool overrideOrder = false;
    platform::Handle<clientsystem::handlerParent> handlerParent;
};

/* Switches the run's pre-placed slots on one by one. A new slot (an unlock or a bonus) is
   always one that is not on yet: when every slot of the kind is on, the grant is logged and
   skipped, never taken from a slot that may be in use. The stored counts switched on at start
   wrap instead (a record may ask for more parking places than the lot has), so after all its
   slots are on the first is announced again. */
class HandlerGenerator : public platform::Component, public clientsystem::IHandlerGenerator {
public:
    /* One entry per station kind, in the order of the run's station list. */
    std::vector<HandlerPair> m_handlers;

    platform::Notification<clientsystem::IGenerator<clientsystem::Handler>*,
                           clientsystem::Handler*>&
    OnGenerated() override {
        return _onGenerated;
    }
    /* Does nothing. */
    void Generate() override {}
    void Generate(RequestType type, bool isNew) override;
    /* The slot the next new slot of the kind would be; none once every slot is on. */
    clientsystem::Handler* GetNextHandler(RequestType type) const override;
    ClientType GetClientType(RequestType type) const override;
    std::vector<RequestType> GetAllTypes() const override;
    clientsystem::handlerParent* GetHandlerParent(RequestType type) const override;
    bool ShouldFindByOrder(RequestType type) const override;
    /* How many slots of the kind were switched on (wrapping included). */
    int GetCounter(RequestType type) const;

protected:
    /* Counters start at 0 and every slot is switched off. */
    void Awake() override;

private:
    const HandlerPair* Entry(RequestType type) const;
    int* Counter(RequestType type);

    std::vector<foundation::Pair<RequestType, int>> counters;
    platform::Notification<clientsystem::IGenerator<clientsystem::Handler>*, clientsystem::Handler*>
        _onGenerated;
};

}  // namespace carlot::parking
