#pragma once

#include <functional>
#include <string>

#include "clientsystem/worker.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace carlot::parking {

class SimpleAgent;

/* The cashier figure: walks to waiting vehicles, takes their orders over a progress bar and,
   where the run lets it or no one else waits, serves at slots. A free receiver shows its
   indicator and bobs; it stays where it finished. */
class RequestReceiver : public platform::Component, public clientsystem::IReceiver {
public:
    /* Shown while the receiver is free. */
    platform::Handle<platform::GameObject> m_particle;
    /* Holders of the body and hat meshes (their tag names the mesh). */
    platform::Handle<platform::GameObject> m_bodyFilter;
    platform::Handle<platform::GameObject> m_hatFilter;

    /* Half-period of the idle bob of a free receiver, seconds. */
    static constexpr float kIdleBob = 0.8f;

    void SetMesh(const std::string& bodyMesh, const std::string& hatMesh);
    /* Stores the run's gathering point. */
    void Init(const glm::vec3& gatheringPos);
    glm::vec3 GatheringPos() const { return _gatheringPos; }

    bool IsBusy() const override { return _isBusy; }
    /* Busy: the indicator hides and the bob stops where it is. Free: the indicator shows, the
       idle bob starts, then OnFree is raised. */
    void SetIsBusy(bool busy) override;
    platform::Notification<clientsystem::IWorker*>& OnFree() override { return _onFree; }

    /* One frame later walks to `target.pos`; on arrival calls `onComplete`, then faces
       `target.lookPoint`. */
    void Move(const clientsystem::WorldObjectData& target,
              std::function<void()> onComplete) override;
    /* Walks to the client's door, takes the order during the request's receive duration
       (idle bob and a progress bar), wakes the vehicle and calls `onReceived`; it then faces the
       way it came. */
    void ReceiveRequestFromClient(clientsystem::IRequest* request,
                                  std::function<void()> onReceived) override;
    void PlayIdleSequence(float duration) override;
    /* Own position and forward direction. */
    clientsystem::WorldObjectData GetWorldData() const override;

    SimpleAgent* Agent() const { return _agent; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void StopIdle(bool complete) { _idleSequence.Kill(complete); }

    SimpleAgent* _agent = nullptr;
    glm::vec3 _gatheringPos{0.0f};
    bool _isBusy = false;
    platform::Sequence _idleSequence;
    glm::vec3 _localScale{1.0f};
    platform::Notification<clientsystem::IWorker*> _onFree;
};

/* Turns an object at once to face `point` on the ground plane (nothing when it stands on it). */
void FacePoint(platform::GameObject& object, const glm::vec3& point);

}  // namespace carlot::parking
