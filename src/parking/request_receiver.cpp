/*
 * Runs the receiver that collects orders: it walks to the client, waits out a progress bar,
 * announces the request and reports back. The walk is left to SimpleAgent when the object has one;
 * otherwise the receiver jumps to the target. Idle bob and walk bob both write the object's scale,
 * and each starts from a stored base scale. SetIsBusy drives the idle bob and the free event.
 */
#include "parking/request_receiver.h"

#include <glm/geometric.hpp>

#include "clientsystem/lot_feedback.h"
#include "clientsystem/next_frame.h"
#include "clientsystem/request.h"
#include "parking/simple_agent.h"
#include "parking/vehicle.h"

namespace carlot::parking {

void FacePoint(platform::GameObject& object, const glm::vec3& point) {
    const glm::vec3 d = point - object.GetPosition();
    // Straight above, below or on the point there is no direction to face, so the rotation stays.
    if (glm::length(glm::vec2(d.x, d.z)) <= 1e-5f) {
        return;
    }
    // With x before z the angle is zero along +z: d = (1, 0, 0) gives atan2(1, 0), a quarter turn
    // to +x.
    object.SetRotation(glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void RequestReceiver::Awake() {
    _agent = GetComponent<SimpleAgent>();
    _localScale = GetGameObject().GetLocalScale();
}

void RequestReceiver::SetMesh(const std::string& bodyMesh, const std::string& hatMesh) {
    if (platform::GameObject* body = m_bodyFilter.Get()) {
        body->SetTag(bodyMesh);
    }
    if (platform::GameObject* hat = m_hatFilter.Get()) {
        hat->SetTag(hatMesh);
    }
}

void RequestReceiver::Init(const glm::vec3& gatheringPos) {
    _gatheringPos = gatheringPos;
    _localScale = GetGameObject().GetLocalScale();
}

void RequestReceiver::SetIsBusy(bool busy) {
    _isBusy = busy;
    if (platform::GameObject* particle = m_particle.Get()) {
        particle->SetActive(!busy);
    }
    if (busy) {
        StopIdle(false);
        return;
    }
    // The bob starts before the event because a listener may make the receiver busy at once, which
    // stops it; the other order would leave a busy receiver bobbing.
    PlayIdleSequence(kIdleBob);
    _onFree.Raise(this);
}

void RequestReceiver::PlayIdleSequence(float duration) {
    StopIdle(true);
    _idleSequence = PlaySquashBob(*this, _localScale, 0.95f, duration, duration);
}

void RequestReceiver::Move(const clientsystem::WorldObjectData& target,
                           std::function<void()> onComplete) {
    clientsystem::InvokeNextFrame(this, [this, target, onComplete = std::move(onComplete)]() {
        // The callback runs before the turn, so ReceiveRequestFromClient can still read the
        // rotation the walk ended with.
        auto arrive = [this, target, onComplete]() {
            if (onComplete) {
                onComplete();
            }
            FacePoint(GetGameObject(), target.lookPoint);
        };
        if (_agent == nullptr) {
            GetGameObject().SetPosition(target.pos);
            arrive();
            return;
        }
        _agent->SetDestination(target.pos, arrive, AgentSettings::Default);
    });
}

void RequestReceiver::ReceiveRequestFromClient(clientsystem::IRequest* request,
                                               std::function<void()> onReceived) {
    clientsystem::IClient* client = request != nullptr ? request->Client() : nullptr;
    // Without a client there is nobody to walk to, yet the callback still runs so the caller can
    // go on.
    if (client == nullptr) {
        if (onReceived) {
            onReceived();
        }
        return;
    }
    Move(client->GetWorldData(), [this, request, onReceived = std::move(onReceived)]() {
        const glm::quat arrivedRotation = GetGameObject().GetRotation();
        PlayIdleSequence(kIdleBob);
        clientsystem::StartProductionProgress(
            *this, request->GetRequestReceiveDuration(), GetGameObject(),
            [life = Life(), this, request, onReceived, arrivedRotation]() {
                // The receiver may be gone when the progress ends, so this check must come before
                // its members are used.
                if (life.expired()) {
                    return;
                }
                StopIdle(false);
                clientsystem::VehicleRequest::OnRequestAppear(GetScene()).Raise(this, request);
                if (auto* vehicleRequest = dynamic_cast<clientsystem::VehicleRequest*>(request)) {
                    if (Vehicle* vehicle = vehicleRequest->Vehicle()) {
                        vehicle->CacheState(CarState::Idle);
                    }
                }
                if (onReceived) {
                    onReceived();
                }
                GetGameObject().SetRotation(arrivedRotation);
            },
            GetGameObject().Up() * 5.0f);
    });
}

clientsystem::WorldObjectData RequestReceiver::GetWorldData() const {
    return clientsystem::WorldObjectData(GetGameObject());
}

void RequestReceiver::OnDisable() {
    StopIdle(true);
}

}  // namespace carlot::parking
