#pragma once

#include "clientsystem/handler.h"

namespace carlot::parking {

/* The slot of every real service: once the worker is there it runs the service as a progress
   bar of the slot's duration with the vehicle's service effect, then hands over for payment
   and may drop a tip coin (at most one lies at a slot). */
class GenericHandler : public clientsystem::Handler {
public:
    GenericHandler();

    /* Where tip coins appear; the vehicle target point when absent. */
    platform::Handle<platform::GameObject> m_tipPoint;
    /* Whether a worker must come before the service starts. */
    bool _needWorker = true;

    bool IsNeedWorker() const override { return _needWorker; }
    /* The tip coin this slot dropped last, while it still lies there. */
    platform::GameObject* TipCoin() const { return _tipCoin.Get(); }

protected:
    /* The base hook, then the service kind of the lot area above the slot (parking when the
       slot lies under none). */
    void Awake() override;
    void HandleRequestInternal(OnHandle onHandle,
                               std::shared_ptr<clientsystem::IRequest> request) override;

private:
    void DropTip();

    platform::Handle<platform::GameObject> _tipCoin;
};

/* A parking place: vehicles wait there; it never serves. */
class ParkHandler : public clientsystem::Handler {
public:
    ParkHandler();

    /* Template value. */
    bool m_isNeedWorker = false;

    bool IsNeedWorker() const override { return m_isNeedWorker; }

protected:
    /* Does nothing: a parking place never finishes a service. */
    void HandleRequestInternal(OnHandle, std::shared_ptr<clientsystem::IRequest>) override {}
};

}  // namespace carlot::parking
