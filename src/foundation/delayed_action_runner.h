#pragma once

#include <cstdint>
#include <functional>

#include "foundation/singletons.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace carlot::foundation {

/* Runs actions a number of frames or seconds later (one-frame deferrals are the common use).
   The actions are routines of this scene object: they are lost when it is destroyed. Every
   operation takes an optional owner: the action is skipped when the owner has been destroyed
   by the time it is due. */
class DelayedActionRunner : public SceneSingleton<DelayedActionRunner> {
public:
    using Action = std::function<void()>;

    /* Runs `action` in the frame `frameCount` frame ticks after the current one (1: the next
       frame); with `frameCount` <= 0 at once, inside this call. */
    void InvokeEndOfFrame(Action action, int frameCount, const platform::Object* owner = nullptr);
    /* Runs `action` once `delay` seconds of game time have passed. */
    void RunDelayed(Action action, float delay, const platform::Object* owner = nullptr);
    /* Runs `action` at the end of a frame: with 1 at the end of the current frame, with 2 at
       the end of the next one, and so on; with `frame` <= 0 at once, inside this call. */
    void RunDelayed(Action action, int frame, const platform::Object* owner = nullptr);
    /* Starts a routine of the caller on this object. */
    platform::RoutineHandle RunRoutine(platform::Routine routine);
    /* While the remaining time (starting at `timer`) is positive: runs `action`, waits for the
       next frame and takes that frame's game time off. The first run is at once. */
    void RepeatEachFrame(Action action, float timer, const platform::Object* owner = nullptr);

private:
    // The call's frame: a call between two frames belongs to the one that just ended.
    int64_t CurrentFrame() const;
    platform::WaitUntil NextFrameAfter(int64_t frame) const;

    platform::Routine AfterFrames(Action action, int frameCount, platform::LifeToken owner,
                                  bool hasOwner);
    platform::Routine AfterSeconds(Action action, float delay, platform::LifeToken owner,
                                   bool hasOwner);
    platform::Routine AtEndOfFrames(Action action, int frame, platform::LifeToken owner,
                                    bool hasOwner);
    platform::Routine EachFrame(Action action, float timer, platform::LifeToken owner,
                                bool hasOwner);

    // The reusable end-of-frame wait.
    platform::WaitForEndOfFrame _endOfFrame;
};

}  // namespace carlot::foundation
