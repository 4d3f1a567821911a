#pragma once

// The tween machinery behind TweenManager, TweenHandle and Sequence. Game code uses tween.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/easing.h"
#include "platform/object.h"

namespace carlot::platform {

/* What a looping tween does at the end of each cycle. */
enum class LoopType {
    Restart,      // jump back to the start value
    Yoyo,         // play backwards, then forwards again
    Incremental,  // continue from the end value by the same change
};

using TweenCallback = std::function<void()>;

namespace detail {

/* A callback a tween raises. The version tells whether the callback replaced itself while it
   ran, so that the running function object is never destroyed under its own feet. */
struct CallbackSlot {
    TweenCallback fn;
    uint32_t version = 0;

    void Set(TweenCallback callback) {
        fn = std::move(callback);
        ++version;
    }
    /* Runs the callback (if any). */
    void Call();
};

/* Local time of a tween that has not been reached yet (or has been rewound before its start). */
inline constexpr double kBeforeStart = -1.0;

/* One timeline: a delay, then `loops` cycles of `duration` seconds. The playhead is moved with
   Goto; the position is always derived from the local time, so a step that passes a cycle end
   carries the rest into the next cycle and nothing drifts. */
class TweenCore {
public:
    TweenCore(Easing ease, float duration)
        : ease(std::move(ease)), duration(duration > 0.0f ? duration : 0.0f) {}
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Set-up, written through TweenHandle before or while the tween runs.
    Easing ease;
    double duration = 0.0;
    double delay = 0.0;
    int64_t loops = 1;  // < 0: endless
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool unscaledTime = false;
    bool paused = false;
    bool hasLink = false;
    LifeToken link;
    std::string id;
    CallbackSlot onStart;
    CallbackSlot onUpdate;
    CallbackSlot onStepComplete;
    CallbackSlot onComplete;
    CallbackSlot onKill;

    /* Not killed, and neither its owner nor the owner of an enclosing sequence is gone. */
    bool Alive() const;
    bool Killed() const { return _killed; }
    bool IsComplete() const { return _complete; }
    /* True once the tween has been advanced at least once (its set-up is then fixed). */
    bool HasBegun() const { return _time != kBeforeStart || _started; }
    bool Nested() const { return _parent != nullptr; }
    const TweenCore* Parent() const { return _parent; }

    /* Cycles to play: -1 endless (only with a positive duration), else at least 1. */
    int64_t LoopCount() const;
    /* Delay plus all cycles; infinite for endless loops. */
    double Span() const;

    /* Advances a top-level tween by `deltaTime` seconds. */
    void Step(double deltaTime);
    /* Moves the playhead to local time `time`, rendering and raising callbacks on the way. */
    void Goto(double time);
    /* Jumps to the end (the end of the current cycle for endless loops) and raises the
       remaining step-complete and complete callbacks. Nested tweens are driven by their sequence
       and are left alone. */
    void Complete();
    /* Ends the tween (and the tweens nested in it); OnKill is raised unless an owner is gone. */
    void Kill();
    /* Puts a nested tween back before its start, showing its start state, without callbacks. */
    virtual void Rewind();

protected:
    struct Cycle {
        int64_t loop = 0;
        double position = 0.0;
    };
    Cycle Locate(double sinceDelay) const;
    /* Locate for the playhead's new time, remembering its cycle. */
    Cycle Seek(double sinceDelay, bool atEnd);
    /* Normalised time within `cycle`, mirrored on the backward cycles of a yoyo. */
    float CycleProgress(const Cycle& cycle) const;

    /* Reads start values at the moment the tween starts playing (after its delay). */
    virtual void Startup() {}
    /* Shows the state at `cycle`. */
    virtual void Render(const Cycle& cycle) = 0;
    /* Called when the playhead passes from one cycle into the next (or back). */
    virtual void WrapCycle(bool /*forward*/) {}
    virtual void KillChildren(bool /*notify*/) {}

    /* Raises `callback` if the tween is alive; returns whether it is still alive afterwards. */
    bool Fire(CallbackSlot& callback);
    /* Kills this tween and its children; OnKill is raised if `notify` and its own owner lives. */
    void KillWith(bool notify);
    bool OwnerAlive() const { return !hasLink || !link.expired(); }

    TweenCore* _parent = nullptr;
    double _time = kBeforeStart;
    bool _started = false;
    bool _complete = false;
    bool _killed = false;
    /* Whether every passed cycle must be rendered (sequences) or only the last (value tweens). */
    bool _rendersEveryCycle = false;
    /* The cycle of the playhead (valid once past the delay) and its start after the delay. */
    int64_t _cycle = 0;
    double _cycleStart = 0.0;

    friend class SequenceCore;
};

/* The arithmetic a value tween needs for its value type. */
template <class T>
struct TweenMath;

/* What a blend between a tween's two end values can work out once at start-up: the arc of a
   rotation (unused by numbers and vectors). */
struct BlendArc {
    bool flip = false;   // blend towards the negated end (the shorter way round)
    bool nearly = true;  // ends so close that a straight blend serves
    float angle = 0.0f;  // between the ends
    float inverseSine = 0.0f;
};

/* A tween of one value from a start (read by a getter at start-up, or given) to an end value. */
template <class T>
class ValueTween final : public TweenCore {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Getter getter, Setter setter, T start, T end, float duration);

protected:
    void Startup() override;
    void Render(const Cycle& cycle) override;

private:
    Getter _getter;
    Setter _setter;
    T _start;
    T _end;
    T _change;
    BlendArc _arc;
};

/* A vector tween along offsets from its start value: punches and shakes. Each segment runs from
   the previous offset (zero at first) to the next with the tween's ease. */
class PathTween final : public TweenCore {
public:
    PathTween(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
              std::vector<glm::vec3> offsets, std::vector<float> segmentDurations);

protected:
    void Startup() override;
    void Render(const Cycle& cycle) override;

private:
    std::function<glm::vec3()> _getter;
    std::function<void(glm::vec3)> _setter;
    glm::vec3 _base{0.0f};
    std::vector<glm::vec3> _offsets;
    std::vector<double> _ends;  // end time of each segment
};

/* An action run when the playhead reaches its time (after its delay), or passes it going back. */
class CallbackCore final : public TweenCore {
public:
    explicit CallbackCore(TweenCallback action, float delay);
    void Rewind() override;

protected:
    void Render(const Cycle& cycle) override;

private:
    TweenCallback _action;
};

/* A timeline of nested tweens, callbacks and intervals, played as one tween. */
class SequenceCore final : public TweenCore {
public:
    SequenceCore();
    ~SequenceCore() override;

    /* Whether elements can still be added: not started and not nested itself. */
    bool Open() const { return !HasBegun() && !Nested(); }
    /* Takes `child` over at `start` seconds; false if it cannot be nested. */
    bool Insert(double start, const std::shared_ptr<TweenCore>& child);
    /* Start time of the tween inserted last (where Join puts the next one). */
    double LastInsert() const { return _lastInsert; }
    bool InsertCallback(double start, TweenCallback action);
    void AppendInterval(double seconds);
    void PrependInterval(double seconds);
    void Rewind() override;

protected:
    void Render(const Cycle& cycle) override;
    void WrapCycle(bool forward) override;
    void KillChildren(bool notify) override;

private:
    struct Element {
        std::shared_ptr<TweenCore> core;
        double start;
        bool callback;
    };
    bool Place(double start, const std::shared_ptr<TweenCore>& child, bool callback);
    void MovePlayhead(double target);
    /* The first callback time strictly between the playhead and `target`, else `target`. */
    double NextStop(double target) const;
    /* Moves every element to `position`; false if a callback interrupted the move. */
    bool Sweep(double position);
    void RewindChildren();

    std::vector<Element> _elements;  // by start time; equal starts in insertion order
    double _lastInsert = 0.0;
    double _playhead = kBeforeStart;
};

}  // namespace detail
}  // namespace carlot::platform
