#pragma once

#include <functional>

#include "clientsystem/worker.h"
#include "platform/scene.h"

namespace carlot::parking {

class SimpleAgent;

/* A station worker bound to one service kind. */
class Manufacturer : public platform::Component, public clientsystem::IManufacturer {
public:
    void Init(RequestType requestType) { _requestType = requestType; }

    RequestType GetRequestType() const override { return _requestType; }
    void SetRequestType(RequestType requestType) override { _requestType = requestType; }
    bool IsBusy() const override { return _isBusy; }
    /* Writing false raises OnFree. */
    void SetIsBusy(bool busy) override;
    platform::Notification<clientsystem::IWorker*>& OnFree() override { return _onFree; }
    /* One frame later walks to `target.pos`; on arrival faces `target.lookPoint`, then calls
       `onComplete`. */
    void Move(const clientsystem::WorldObjectData& target,
              std::function<void()> onComplete) override;
    /* Own position and forward direction. */
    clientsystem::WorldObjectData GetWorldData() const override;

    SimpleAgent* Agent() const { return _agent; }

protected:
    void Awake() override;

private:
    SimpleAgent* _agent = nullptr;
    bool _isBusy = false;
    RequestType _requestType = RequestType::None;
    platform::Notification<clientsystem::IWorker*> _onFree;
};

}  // namespace carlot::parking
