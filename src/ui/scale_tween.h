#pragma once

#include <glm/vec3.hpp>

#include "platform/scene.h"
#include "platform/tween.h"

namespace carlot::ui {

/* Reading and writing an object's local scale for tweens; both do nothing once the object is
   gone. */
struct ScaleAccess {
    platform::TweenGetter<glm::vec3> get;
    platform::TweenSetter<glm::vec3> set;
};
ScaleAccess ObjectScale(platform::GameObject& object);

/* Tweens the object's local scale to `scale` over `duration` seconds; the tween ends with the
   object. */
platform::TweenHandle ScaleTo(platform::GameObject& object, const glm::vec3& scale, float duration);

}  // namespace carlot::ui
