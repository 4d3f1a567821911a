#pragma once

#include <glm/vec3.hpp>

#include "platform/scene.h"

namespace carlot::platform {

/* A virtual camera: a pose for the main camera (which the camera switchboard copies while the
   virtual camera is the current one), live while its object is active. With a follow
   target it sits at the target's position plus `followOffset` and looks at the target; without
   one its object's own pose is the pose. */
class VirtualCamera : public Component {
public:
    glm::vec3 followOffset{0.0f};

    void SetFollowTarget(GameObject* target) { _follow = target; }
    GameObject* FollowTarget() const { return _follow.Get(); }
    bool IsLive() const { return GetGameObject().IsActiveInHierarchy(); }

    /* Puts its object where the follow rule says (nothing without a target). */
    void UpdatePose();

protected:
    void LateUpdate() override { UpdatePose(); }

private:
    Handle<GameObject> _follow;
};

}  // namespace carlot::platform
