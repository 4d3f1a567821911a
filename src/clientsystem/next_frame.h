#pragma once

#include <functional>

#include "platform/object.h"

namespace carlot::clientsystem {

/* Runs `action` one frame later through the scene's DelayedActionRunner, skipped when `owner`
   is gone by then. Without a runner in the scene (an error is logged) it runs at once. */
void InvokeNextFrame(const platform::Object* owner, std::function<void()> action);

}  // namespace carlot::clientsystem
