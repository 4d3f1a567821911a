/*
 * Moves the camera's object along with its target, position first, because LookAt aims from where
 * the object stands.
 */
#include "platform/virtual_camera.h"

namespace carlot::platform {

void VirtualCamera::UpdatePose() {
    GameObject* target = _follow.Get();
    if (target == nullptr) {
        return;
    }
    const glm::vec3 at = target->GetPosition();
    GetGameObject().SetPosition(at + followOffset);
    // With a zero offset both points coincide and give no direction, so the rotation is left
    // alone.
    if (followOffset != glm::vec3(0.0f)) {
        GetGameObject().LookAt(at);
    }
}

}  // namespace carlot::platform
