/*
 * Sends a station worker to a target, by agent or by an instant jump when the object has none, and
 * raises an event when it is freed.
 */
#include "parking/manufacturer.h"

#include "clientsystem/next_frame.h"
#include "parking/request_receiver.h"
#include "parking/simple_agent.h"

namespace carlot::parking {

void Manufacturer::Awake() {
    _agent = GetComponent<SimpleAgent>();
}

void Manufacturer::SetIsBusy(bool busy) {
    _isBusy = busy;
    // The flag is written first, so listeners already read IsBusy() as false; writing false again
    // raises the event again.
    if (!busy) {
        _onFree.Raise(this);
    }
}

void Manufacturer::Move(const clientsystem::WorldObjectData& target,
                        std::function<void()> onComplete) {
    clientsystem::InvokeNextFrame(this, [this, target, onComplete = std::move(onComplete)]() {
        auto arrive = [this, target, onComplete]() {
            // Turning comes first, so a rotation set by the callback is kept.
            FacePoint(GetGameObject(), target.lookPoint);
            if (onComplete) {
                onComplete();
            }
        };
        if (_agent == nullptr) {
            GetGameObject().SetPosition(target.pos);
            arrive();
            return;
        }
        _agent->SetDestination(target.pos, arrive, AgentSettings::Default);
    });
}

clientsystem::WorldObjectData Manufacturer::GetWorldData() const {
    return clientsystem::WorldObjectData(GetGameObject());
}

}  // namespace carlot::parking
