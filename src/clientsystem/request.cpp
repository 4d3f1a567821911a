/*
 * Holds a vehicle's request together with its reserved slot, and gives each scene its own appear
 * and disappear notices. The slot is stored with its life token, so GetHandler returns nullptr
 * once the slot is destroyed instead of a dangling pointer.
 */
#include "clientsystem/request.h"

#include "clientsystem/handler.h"
#include "foundation/scene_services.h"

namespace carlot::clientsystem {

namespace {
// Both notices have the same argument types; the distinct tag types keep them apart.
struct RequestAppearTag {};
struct RequestDisappearTag {};
}  // namespace

VehicleRequest::RequestNotice& VehicleRequest::OnRequestAppear(platform::Scene& scene) {
    return foundation::SceneNotification<RequestAppearTag, const void*, IRequest*>(scene);
}

VehicleRequest::RequestNotice& VehicleRequest::OnRequestDisappear(platform::Scene& scene) {
    return foundation::SceneNotification<RequestDisappearTag, const void*, IRequest*>(scene);
}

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
