#include "clientsystem/request.h"

#include "clientsystem/handler.h"

namespace carlot::clientsystem {

platform::Notification<const void*, IRequest*> VehicleRequest::OnRequestAppear;
platform::Notification<const void*, IRequest*> VehicleRequest::OnRequestDisappear;

VehicleRequest::VehicleRequest(RequestType requestType, IClient* owner, parking::Vehicle* vehicle,
                               float duration)
    : _requestType(requestType),
      _client(owner),
      _vehicle(vehicle),
      _requestReceiveDuration(duration) {}

Handler* VehicleRequest::GetHandler() const {
    return _handlerLife.expired() ? nullptr : _handler;
}

void VehicleRequest::SetHandler(Handler* handler) {
    _handler = handler;
    _handlerLife = handler != nullptr ? handler->Life() : platform::LifeToken{};
}

}  // namespace carlot::clientsystem
