/*
 * Runs actions later on behalf of other objects, each wait being a routine of this component. The
 * public calls turn the optional owner into a life token and a flag, then start the matching
 * private routine. Those routines check the owner just before running the action, so an action
 * whose owner has gone is dropped without notice.
 */
#include "foundation/delayed_action_runner.h"

#include "platform/scene.h"

namespace carlot::foundation {
namespace {

// An action is due unless its owner was given and has gone meanwhile.
bool OwnerAlive(const platform::LifeToken& owner, bool hasOwner) {
    // An empty token also reads as expired, so the flag is needed to tell "no owner given" from
    // "owner gone".
    return !hasOwner || !owner.expired();
}

platform::LifeToken LifeOf(const platform::Object* owner) {
    return owner != nullptr ? owner->Life() : platform::LifeToken{};
}

}  // namespace

int64_t DelayedActionRunner::CurrentFrame() const {
    return GetTime().frameCount;
}

platform::WaitUntil DelayedActionRunner::NextFrameAfter(int64_t frame) const {
    // Counted on the frame number, so a wait begun inside a frame's own updates still ends in
    // the following frame.
    return platform::WaitUntil{[this, frame] { return GetTime().frameCount > frame; }};
}

void DelayedActionRunner::InvokeEndOfFrame(Action action, int frameCount,
                                           const platform::Object* owner) {
    // A count of 0 or less runs the action before the call returns, without starting a routine.
    if (frameCount <= 0) {
        action();
        return;
    }
    StartRoutine(AfterFrames(std::move(action), frameCount, LifeOf(owner), owner != nullptr));
}

void DelayedActionRunner::RunDelayed(Action action, float delay, const platform::Object* owner) {
    StartRoutine(AfterSeconds(std::move(action), delay, LifeOf(owner), owner != nullptr));
}

// The type of the second argument picks the overload: 1 waits for one end of frame, 1.0f waits one
// second, and a plain 1.0 is ambiguous and does not compile.
void DelayedActionRunner::RunDelayed(Action action, int frame, const platform::Object* owner) {
    if (frame <= 0) {
        action();
        return;
    }
    StartRoutine(AtEndOfFrames(std::move(action), frame, LifeOf(owner), owner != nullptr));
}

platform::RoutineHandle DelayedActionRunner::RunRoutine(platform::Routine routine) {
    return StartRoutine(std::move(routine));
}

void DelayedActionRunner::RepeatEachFrame(Action action, float timer,
                                          const platform::Object* owner) {
    StartRoutine(EachFrame(std::move(action), timer, LifeOf(owner), owner != nullptr));
}

platform::Routine DelayedActionRunner::AfterFrames(Action action, int frameCount,
                                                   platform::LifeToken owner, bool hasOwner) {
    for (int i = 0; i < frameCount; ++i) {
        // The frame number is read anew on each pass. Begun in frame 10 with a count of 2, the
        // routine waits for a frame above 10, then for one above the frame it resumed in.
        co_await NextFrameAfter(CurrentFrame());
    }
    if (OwnerAlive(owner, hasOwner)) {
        action();
    }
}

platform::Routine DelayedActionRunner::AfterSeconds(Action action, float delay,
                                                    platform::LifeToken owner, bool hasOwner) {
    // Due by the scene's clock as it reads now, also when called inside a frame's updates.
    const double due = GetTime().time + static_cast<double>(delay);
    // A delay of zero or less is already due at the first check.
    co_await platform::WaitUntil{[this, due] { return GetTime().time >= due; }};
    if (OwnerAlive(owner, hasOwner)) {
        action();
    }
}

platform::Routine DelayedActionRunner::AtEndOfFrames(Action action, int frame,
                                                     platform::LifeToken owner, bool hasOwner) {
    while (frame > 0) {
        co_await _endOfFrame;
        --frame;
    }
    if (OwnerAlive(owner, hasOwner)) {
        action();
    }
}

platform::Routine DelayedActionRunner::EachFrame(Action action, float timer,
                                                 platform::LifeToken owner, bool hasOwner) {
    float remaining = timer;
    // The action runs before the first wait, and a timer of 0 or less never runs it. With 0.1 s
    // and frames of 0.04 s, the remainder goes 0.1, 0.06, 0.02, -0.02, which makes four runs. The
    // owner is checked again on each pass, so the repetition ends with it.
    while (remaining > 0.0f && OwnerAlive(owner, hasOwner)) {
        action();
        co_await NextFrameAfter(CurrentFrame());
        remaining -= GetTime().deltaTime;
    }
}

}  // namespace carlot::foundation
