/*
 * Lets a tween drive an object's local scale through two closures that hold a handle instead of a
 * reference, so they may outlive the object.
 */
#include "ui/scale_tween.h"

namespace carlot::ui {

ScaleAccess ObjectScale(platform::GameObject& object) {
    platform::Handle<platform::GameObject> handle(&object);
    // A destroyed object reads as scale zero, and the setter below drops its write.
    return {[handle] { return handle ? handle->GetLocalScale() : glm::vec3(0.0f); },
            [handle](glm::vec3 scale) {
                if (platform::GameObject* o = handle.Get()) {
                    o->SetLocalScale(scale);
                }
            }};
}

platform::TweenHandle ScaleTo(platform::GameObject& object, const glm::vec3& scale,
                              float duration) {
    ScaleAccess access = ObjectScale(object);
    return object.GetScene()
        .Tweens()
        .To<glm::vec3>(std::move(access.get), std::move(access.set), scale, duration)
        .SetLink(object.Life());
}

}  // namespace carlot::ui
