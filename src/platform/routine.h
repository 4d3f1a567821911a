#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "platform/object.h"

namespace carlot::platform {

class RoutineScheduler;

/* Waits a routine can `co_await`. */
struct WaitForSeconds {
    float seconds;  // game time (scaled)
};
struct WaitForSecondsRealtime {
    float seconds;  // unscaled time
};
struct WaitFrames {
    int frames;  // 1 = resume in the next frame
};
struct WaitForEndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

/* A timed routine: a coroutine that suspends on the waits above or on another Routine (which
   then runs to its end first). Write `Routine Flow() { co_await WaitForSeconds{0.2f}; ... }`. */
class Routine {
public:
    struct promise_type;
    using CoHandle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Seconds, Realtime, Frames, EndOfFrame, Until, While, Child };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        WaitKind wait = WaitKind::None;
        double until = 0.0;
        int frames = 0;
        std::function<bool()> condition;
        CoHandle child{};

        Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitFrames w);
        std::suspend_always await_transform(WaitForEndOfFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);

        struct ChildAwaiter {
            bool done;
            bool await_ready() const noexcept { return done; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        ChildAwaiter await_transform(Routine child);

        ~promise_type();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /* Gives up ownership of the coroutine frame (the scheduler takes it). */
    CoHandle Release() {
        CoHandle h = _handle;
        _handle = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(_handle); }

private:
    explicit Routine(CoHandle handle) : _handle(handle) {}
    CoHandle _handle{};
};

/* Identifies a running routine; reads as not running once it ended or was stopped. */
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/* Runs routines in the order they were started. Routines belong to an owner: they stop when
   the owner's life token expires. */
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /* Starts a routine: it runs at once up to its first wait. The handle is empty when the
       routine already finished inside this call. */
    RoutineHandle Start(LifeToken owner, Routine routine, const void* ownerKey = nullptr);
    void Stop(RoutineHandle handle);
    /* Stops every routine started with this owner key. */
    void StopAll(const void* ownerKey);
    void StopEverything();
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;

    /* Frame phases, called by the scene: resume routines whose wait is over, then those
       waiting for the end of the frame. */
    void Step();
    void StepEndOfFrame();

    /* Clocks the waits read; the scene advances them before stepping. */
    double time = 0.0;
    double unscaledTime = 0.0;
    /* The current frame's number: routines started during a frame are first checked in the
       next one (a wait for the end of the frame still ends this frame). */
    int64_t frame = 0;

private:
    struct Entry {
        uint64_t id;
        LifeToken owner;
        const void* ownerKey;
        Routine::CoHandle handle;
        bool stopped;
        int64_t startFrame;
    };
    bool Advance(Routine::CoHandle handle, bool endOfFrame);
    void Compact();

    std::vector<Entry> _entries;
    uint64_t _nextId = 1;
    int _stepping = 0;
};

}  // namespace carlot::platform
