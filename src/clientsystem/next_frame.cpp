/*
 * Defers an action by one frame through the delayed action runner, or runs it at once when there
 * is none.
 */
#include "clientsystem/next_frame.h"

#include "foundation/delayed_action_runner.h"

namespace carlot::clientsystem {

void InvokeNextFrame(const platform::Object* owner, std::function<void()> action) {
    if (foundation::DelayedActionRunner* runner = foundation::DelayedActionRunner::Instance()) {
        runner->InvokeEndOfFrame(std::move(action), 1, owner);
        return;
    }
    // A null owner means there is no life to check, so the action runs.
    if (owner == nullptr || !owner->Life().expired()) {
        action();
    }
}

}  // namespace carlot::clientsystem
