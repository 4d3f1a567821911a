#pragma once

#include "clientsystem/client.h"
#include "foundation/game_types.h"
#include "platform/notification.h"
#include "platform/object.h"

namespace carlot::platform {
class Scene;
}  // namespace carlot::platform

namespace carlot::parking {
class Vehicle;
}

namespace carlot::clientsystem {

class Handler;

/* Something that belongs to one client. */
class IClientMiddlemanConnection {
public:
    virtual ~IClientMiddlemanConnection() = default;
    virtual IClient* Client() const = 0;
};

/* One client's wish on its way through the lot. */
class IRequest : public IClientMiddlemanConnection {
public:
    virtual RequestType GetRequestType() const = 0;
    virtual void SetRequestType(RequestType type) = 0;
    /* The slot reserved for the request: first the waiting place, later the service slot. */
    virtual Handler* GetHandler() const = 0;
    virtual void SetHandler(Handler* handler) = 0;
    /* Seconds the receiver needs to take the order. */
    virtual float GetRequestReceiveDuration() const = 0;
    virtual void SetRequestReceiveDuration(float seconds) = 0;
    /* True while some step works on the request; false while it waits for a free resource. */
    virtual bool IsBeingTakingCare() const = 0;
    virtual void SetIsBeingTakingCare(bool value) = 0;
    virtual RequestState GetRequestState() const = 0;
    virtual void SetRequestState(RequestState state) = 0;
};

/* The request of a client vehicle. */
class VehicleRequest final : public IRequest {
public:
    using RequestNotice = platform::Notification<const void*, IRequest*>;
    /* Raised by the receiver when it has taken the order (sender, request). */
    static RequestNotice& OnRequestAppear(platform::Scene& scene);
    /* Raised by the slot when the service starts (sender, request). */
    static RequestNotice& OnRequestDisappear(platform::Scene& scene);

    /* State EnteringArea, not taken care of, no slot. */
    VehicleRequest(RequestType requestType, IClient* owner, parking::Vehicle* vehicle,
                   float duration);

    IClient* Client() const override { return _client; }
    parking::Vehicle* Vehicle() const { return _vehicle; }

    RequestType GetRequestType() const override { return _requestType; }
    void SetRequestType(RequestType type) override { _requestType = type; }
    Handler* GetHandler() const override;
    void SetHandler(Handler* handler) override;
    float GetRequestReceiveDuration() const override { return _requestReceiveDuration; }
    void SetRequestReceiveDuration(float seconds) override { _requestReceiveDuration = seconds; }
    bool IsBeingTakingCare() const override { return _isBeingTakingCare; }
    void SetIsBeingTakingCare(bool value) override { _isBeingTakingCare = value; }
    RequestState GetRequestState() const override { return _requestState; }
    void SetRequestState(RequestState state) override { _requestState = state; }

private:
    RequestType _requestType;
    IClient* _client;
    parking::Vehicle* _vehicle;
    Handler* _handler = nullptr;
    platform::LifeToken _handlerLife;
    float _requestReceiveDuration;
    bool _isBeingTakingCare = false;
    RequestState _requestState = RequestState::EnteringArea;
};

}  // namespace carlot::clientsystem
