/*
 * Moves tweens through time. Goto is the centre: it takes a time on the tween's own clock, delay
 * included, turns it into a cycle and a position, runs Startup on first arrival, then renders and
 * raises callbacks. Step calls it for tweens the manager drives, and a sequence calls it on its
 * elements when its own Render moves the playhead. Value and path tweens render by handing a
 * blended value to a setter, callback tweens by running an action. User code can kill or move a
 * tween mid-step, so Goto checks for that after running it.
 */
#include "platform/tween_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/ext/quaternion_exponential.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace carlot::platform::detail {

void CallbackSlot::Call() {
    if (!fn) {
        return;
    }
    // The slot is empty while the callback runs; it gets its function back unless the callback
    // installed a new one (or cleared it) meanwhile.
    TweenCallback running = std::move(fn);
    fn = nullptr;
    const uint32_t before = version;
    running();
    if (version == before) {
        fn = std::move(running);
    }
}

// ---- TweenCore ----

bool TweenCore::Alive() const {
    for (const TweenCore* core = this; core != nullptr; core = core->_parent) {
        if (core->_killed || !core->OwnerAlive()) {
            return false;
        }
    }
    return true;
}

int64_t TweenCore::LoopCount() const {
    if (loops < 0) {
        // Endless cycles of no length would never let a step end.
        return duration > 0.0 ? -1 : 1;
    }
    return std::max<int64_t>(loops, 1);
}

// The delay counts once: a 0.5 s delay and 3 cycles of 2 s give 6.5 s. Infinity for endless loops
// keeps Goto from clamping the time or reaching the end.
double TweenCore::Span() const {
    const int64_t count = LoopCount();
    if (count < 0) {
        return std::numeric_limits<double>::infinity();
    }
    return delay + std::max(duration, 0.0) * static_cast<double>(count);
}

// With 3 cycles of 2 s, time 5 gives cycle 2 at 1 s, and time 6 gives the end of cycle 2, not a
// fourth cycle. Without a length the last cycle is returned.
TweenCore::Cycle TweenCore::Locate(double sinceDelay) const {
    const int64_t count = LoopCount();
    if (duration <= 0.0) {
        return {count - 1, 0.0};
    }
    const Cycle end{count - 1, duration};
    const double cycles = std::floor(sinceDelay / duration);
    if (count > 0 && cycles >= static_cast<double>(count)) {
        return end;
    }
    Cycle cycle{static_cast<int64_t>(cycles), sinceDelay - cycles * duration};
    // The division may round a position on a cycle border to the wrong side of it.
    if (cycle.position >= duration) {
        ++cycle.loop;
        cycle.position = 0.0;
        if (count > 0 && cycle.loop >= count) {
            return end;
        }
    }
    cycle.position = std::max(cycle.position, 0.0);
    return cycle;
}

float TweenCore::CycleProgress(const Cycle& cycle) const {
    float progress = duration > 0.0 ? static_cast<float>(cycle.position / duration) : 1.0f;
    if (loopType == LoopType::Yoyo && cycle.loop % 2 != 0) {
        progress = 1.0f - progress;
    }
    return progress;
}

bool TweenCore::Fire(CallbackSlot& callback) {
    if (!Alive()) {
        return false;
    }
    callback.Call();
    return Alive();
}

void TweenCore::Step(double deltaTime) {
    Goto(std::max(_time, 0.0) + deltaTime);
}

// Fast path around Locate. _cycle and _cycleStart must change together, as the position is
// measured from the start of the remembered cycle, and Goto reads _cycle as the cycle it leaves.
TweenCore::Cycle TweenCore::Seek(double sinceDelay, bool atEnd) {
    // Most steps stay inside the current cycle: no division needed.
    const double position = sinceDelay - _cycleStart;
    if (!atEnd && position >= 0.0 && position < duration) {
        return {_cycle, position};
    }
    const Cycle cycle = Locate(sinceDelay);
    _cycle = cycle.loop;
    _cycleStart = static_cast<double>(cycle.loop) * duration;
    return cycle;
}

void TweenCore::Goto(double time) {
    if (!Alive()) {
        return;
    }
    const double span = Span();
    // Clamping makes repeated moves past either end equal to the stored time, so they return
    // without rendering or raising callbacks again. With a span of 3, moves to 3.4 and 3.8 both
    // become 3.
    time = time < 0.0 ? kBeforeStart : std::min(time, span);
    if (time == _time) {
        return;
    }
    const double previous = _time;
    // Read before Seek overwrites _cycle. After a Rewind _cycle is out of date, but the time then
    // lies before the delay and 0 is used.
    const int64_t fromLoop = previous < delay ? 0 : _cycle;
    _time = time;
    const bool forward = time > previous;
    if (!forward) {
        _complete = false;
    }
    if (time < delay) {
        // Back into the delay (only nested tweens move backwards): show the start again.
        if (!forward && _started && previous >= delay) {
            Render(Cycle{});
        }
        return;
    }
    const Cycle target = Seek(time - delay, time >= span);

    // A callback or a setter may kill the tween or move its playhead elsewhere (Complete,
    // Kill(true)); then this move is over.
    const auto interrupted = [&] { return !Alive() || _time != time; };
    if (!_started) {
        // Set before Startup, whose getter is user code. Rewind leaves it set, so when a sequence
        // repeats, its tweens keep their first start value and do not raise OnStart again.
        _started = true;
        Startup();
        if (!Fire(onStart) || interrupted()) {
            return;
        }
    }
    // Going from 0.5 to 2.3 with 1 s cycles finishes cycles 0 and 1 here, and cycle 2 is rendered
    // further down. The walk is skipped when nothing needs the cycles in between, so a long step
    // stays cheap.
    if (forward && (_rendersEveryCycle || onStepComplete.fn)) {
        for (int64_t loop = fromLoop; loop < target.loop; ++loop) {
            if (_rendersEveryCycle) {
                Render(Cycle{loop, duration});
                if (interrupted()) {
                    return;
                }
            }
            if (!Fire(onStepComplete) || interrupted()) {
                return;
            }
            WrapCycle(true);
            if (interrupted()) {
                return;
            }
        }
    } else if (!forward && _rendersEveryCycle) {
        for (int64_t loop = fromLoop; loop > target.loop; --loop) {
            Render(Cycle{loop, 0.0});
            if (interrupted()) {
                return;
            }
            WrapCycle(false);
            if (interrupted()) {
                return;
            }
        }
    }

    Render(target);
    if (interrupted()) {
        return;
    }
    if (onUpdate.fn && (!Fire(onUpdate) || interrupted())) {
        return;
    }
    if (forward && time >= span) {
        // The loop above stops short of the last cycle, so its OnStepComplete is raised here. The
        // flag is set first so that Complete called from a callback returns at once.
        _complete = true;
        if (!Fire(onStepComplete) || interrupted()) {
            return;
        }
        Fire(onComplete);
    }
}

void TweenCore::Complete() {
    if (!Alive() || _complete || _parent != nullptr) {
        return;
    }
    if (LoopCount() < 0) {
        // Endless: the current cycle becomes the last one.
        loops = (_time < delay ? 0 : _cycle) + 1;
    }
    Goto(Span());
}

void TweenCore::Kill() {
    // Liveness is read before the killed flag is set, since afterwards it would be false and
    // OnKill would be lost.
    KillWith(Alive());
}

void TweenCore::KillWith(bool notify) {
    if (_killed) {
        return;
    }
    // Marked first, so a Kill from within a callback returns at once and OnKill is raised once.
    // The owner is tested again after the children, whose callbacks may have destroyed it.
    _killed = true;
    KillChildren(notify);
    if (notify && OwnerAlive()) {
        onKill.Call();
    }
}

void TweenCore::Rewind() {
    if (_time == kBeforeStart) {
        return;
    }
    const bool show = _started && Alive();
    _time = kBeforeStart;
    _complete = false;
    if (show) {
        Render(Cycle{});
    }
}

// ---- ValueTween ----

namespace {

// Linear blend that lands exactly on `a` at 0 and on `b` at 1.
template <class T>
struct LinearMath {
    static BlendArc Prepare(const T&, const T&) { return {}; }
    static T Lerp(const T& a, const T& b, float t, const BlendArc&) {
        return a * (1.0f - t) + b * t;
    }
    static T Add(const T& a, const T& b) { return a + b; }
    static T Change(const T& a, const T& b) { return b - a; }
    // For incremental loops: from 0 to 10 the change is 10, so cycle 2 runs from 20 to 30.
    static T Offset(const T& base, const T& change, int64_t times) {
        return base + change * static_cast<float>(times);
    }
};

}  // namespace

template <>
struct TweenMath<float> : LinearMath<float> {};
template <>
struct TweenMath<glm::vec2> : LinearMath<glm::vec2> {};
template <>
struct TweenMath<glm::vec3> : LinearMath<glm::vec3> {};
template <>
struct TweenMath<glm::vec4> : LinearMath<glm::vec4> {};

// Rotations blend along the shorter arc; a relative end turns the start in its own frame and
// incremental cycles repeat the turn from start to end.
template <>
struct TweenMath<glm::quat> {
    // Spherical blend with the arc worked out once: turning the ends by the same rotation (the
    // incremental cycles) keeps the arc.
    static BlendArc Prepare(const glm::quat& a, const glm::quat& b) {
        BlendArc arc;
        float cosine = glm::dot(a, b);
        arc.flip = cosine < 0.0f;
        cosine = std::abs(cosine);
        // For nearly equal rotations the sine approaches 0 and its inverse would blow up, so Lerp
        // uses a normalised linear blend instead.
        arc.nearly = cosine > 1.0f - 1e-6f;
        if (!arc.nearly) {
            arc.angle = std::acos(cosine);
            arc.inverseSine = 1.0f / std::sin(arc.angle);
        }
        return arc;
    }
    static glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t, const BlendArc& arc) {
        if (t == 0.0f) {
            return a;
        }
        if (t == 1.0f) {
            return b;
        }
        const glm::quat to = arc.flip ? -b : b;
        if (arc.nearly) {
            return glm::normalize(a * (1.0f - t) + to * t);
        }
        return (a * std::sin((1.0f - t) * arc.angle) + to * std::sin(t * arc.angle)) *
               arc.inverseSine;
    }
    static glm::quat Add(const glm::quat& start, const glm::quat& by) { return start * by; }
    // Chosen so that change * a gives b. Offset applies its powers from the same side: a quarter
    // turn taken 2 times gives half a turn.
    static glm::quat Change(const glm::quat& a, const glm::quat& b) { return b * glm::inverse(a); }
    static glm::quat Offset(const glm::quat& base, const glm::quat& change, int64_t times) {
        return glm::pow(change, static_cast<float>(times)) * base;
    }
};

template <class T>
ValueTween<T>::ValueTween(Getter getter, Setter setter, T start, T end, float duration)
    : TweenCore(Easing(), duration),
      _getter(std::move(getter)),
      _setter(std::move(setter)),
      _start(start),
      _end(end),
      _change(TweenMath<T>::Change(start, end)) {}

template <class T>
void ValueTween<T>::Startup() {
    if (_getter) {
        _start = _getter();
    }
    if (relative) {
        // From a start of 5, an end of 3 becomes 8. Running this twice would add the start again.
        _end = TweenMath<T>::Add(_start, _end);
    }
    _change = TweenMath<T>::Change(_start, _end);
    _arc = TweenMath<T>::Prepare(_start, _end);
}

template <class T>
void ValueTween<T>::Render(const Cycle& cycle) {
    if (!_setter) {
        return;
    }
    const float progress = ease.Evaluate(CycleProgress(cycle));
    if (loopType == LoopType::Incremental && cycle.loop > 0) {
        _setter(TweenMath<T>::Lerp(TweenMath<T>::Offset(_start, _change, cycle.loop),
                                   TweenMath<T>::Offset(_end, _change, cycle.loop), progress,
                                   _arc));
        return;
    }
    _setter(TweenMath<T>::Lerp(_start, _end, progress, _arc));
}

template class ValueTween<float>;
template class ValueTween<glm::vec2>;
template class ValueTween<glm::vec3>;
template class ValueTween<glm::vec4>;
template class ValueTween<glm::quat>;

// ---- PathTween ----

namespace {

double Sum(const std::vector<float>& values) {
    double total = 0.0;
    for (const float v : values) {
        total += static_cast<double>(std::max(v, 0.0f));
    }
    return total;
}

}  // namespace

PathTween::PathTween(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                     std::vector<glm::vec3> offsets, std::vector<float> segmentDurations)
    : TweenCore(Easing(), static_cast<float>(Sum(segmentDurations))),
      _getter(std::move(getter)),
      _setter(std::move(setter)),
      _offsets(std::move(offsets)) {
    _offsets.resize(segmentDurations.size(), glm::vec3(0.0f));
    _ends.reserve(segmentDurations.size());
    double end = 0.0;
    for (const float d : segmentDurations) {
        end += static_cast<double>(std::max(d, 0.0f));
        _ends.push_back(end);
    }
    if (!_ends.empty()) {
        // The duration went through a float and may differ slightly from the sum; without this the
        // last segment could stop short of its end.
        _ends.back() = duration;
    }
}

void PathTween::Startup() {
    if (_getter) {
        _base = _getter();
    }
}

// The ease applies to each segment by itself. With ends at 0.1, 0.3 and 0.6, time 0.2 lies halfway
// through segment 1 and blends from offset 0 to offset 1.
void PathTween::Render(const Cycle& cycle) {
    if (!_setter || _ends.empty()) {
        return;
    }
    const double at = static_cast<double>(CycleProgress(cycle)) * duration;
    size_t segment = 0;
    while (segment + 1 < _ends.size() && at > _ends[segment]) {
        ++segment;
    }
    const double begin = segment == 0 ? 0.0 : _ends[segment - 1];
    const double length = _ends[segment] - begin;
    const float local =
        length > 0.0 ? static_cast<float>(std::clamp((at - begin) / length, 0.0, 1.0)) : 1.0f;
    const float progress = ease.Evaluate(local);
    const glm::vec3 from = segment == 0 ? glm::vec3(0.0f) : _offsets[segment - 1];
    _setter(_base + (from * (1.0f - progress) + _offsets[segment] * progress));
}

// ---- CallbackCore ----

CallbackCore::CallbackCore(TweenCallback action, float delay)
    : TweenCore(Easing(Ease::Linear), 0.0f), _action(std::move(action)) {
    this->delay = std::max(static_cast<double>(delay), 0.0);
}

// Goto renders a tween without length once when time reaches its delay and once when time moves
// back before it, so the action runs in both directions.
void CallbackCore::Render(const Cycle&) {
    if (_action) {
        _action();
    }
}

// The base version would render the start and so run the action a second time while a cycle is
// being reset.
void CallbackCore::Rewind() {
    _time = kBeforeStart;
    _complete = false;
}

// ---- SequenceCore ----

SequenceCore::SequenceCore() : TweenCore(Easing(Ease::Linear), 0.0f) {
    _rendersEveryCycle = true;
}

SequenceCore::~SequenceCore() {
    // Elements can outlive the sequence in the manager's list; clearing the parent avoids a
    // dangling pointer, and the killed flag gets them dropped there.
    for (Element& element : _elements) {
        element.core->_parent = nullptr;
        element.core->_killed = true;
    }
}

bool SequenceCore::Place(double start, const std::shared_ptr<TweenCore>& child, bool callback) {
    if (!Open() || child == nullptr || child.get() == this || child->Nested() ||
        child->HasBegun() || !child->Alive()) {
        return false;
    }
    if (child->loops < 0) {
        child->loops = 1;
    }
    start = std::max(start, 0.0);
    child->_parent = this;
    // Inserting behind equal start times keeps the order in which elements were added, which Sweep
    // relies on.
    const auto at =
        std::upper_bound(_elements.begin(), _elements.end(), start,
                         [](double time, const Element& element) { return time < element.start; });
    _elements.insert(at, Element{child, start, callback});
    duration = std::max(duration, start + child->Span());
    return true;
}

bool SequenceCore::Insert(double start, const std::shared_ptr<TweenCore>& child) {
    if (!Place(start, child, false)) {
        return false;
    }
    _lastInsert = std::max(start, 0.0);
    return true;
}

bool SequenceCore::InsertCallback(double start, TweenCallback action) {
    return Place(start, std::make_shared<CallbackCore>(std::move(action), 0.0f), true);
}

void SequenceCore::AppendInterval(double seconds) {
    if (Open()) {
        duration += std::max(seconds, 0.0);
    }
}

void SequenceCore::PrependInterval(double seconds) {
    if (!Open() || seconds <= 0.0) {
        return;
    }
    for (Element& element : _elements) {
        element.start += seconds;
    }
    _lastInsert += seconds;
    duration += seconds;
}

void SequenceCore::Render(const Cycle& cycle) {
    MovePlayhead(duration * static_cast<double>(ease.Evaluate(CycleProgress(cycle))));
}

// The playhead stops at every callback on its way, so that a callback sees all that comes
// before it done and nothing after it begun, however long the step.
void SequenceCore::MovePlayhead(double target) {
    while (_playhead != target) {
        if (!Sweep(NextStop(target))) {
            return;
        }
    }
}

double SequenceCore::NextStop(double target) const {
    if (target > _playhead) {
        // The comparisons are strict: a callback at the target is reached by the final sweep
        // anyway. From 0.2 to 1 with callbacks at 0.5 and 0.8, the stops are 0.5, 0.8 and 1.
        for (const Element& element : _elements) {
            if (element.callback && element.start > _playhead && element.start < target) {
                return element.start;
            }
        }
    } else {
        for (auto it = _elements.rbegin(); it != _elements.rend(); ++it) {
            if (it->callback && it->start < _playhead && it->start > target) {
                return it->start;
            }
        }
    }
    return target;
}

// Moving forward, elements are visited in time order so that a later tween of the same value
// starts from what the earlier one left; moving backward, in reverse order.
bool SequenceCore::Sweep(double position) {
    const bool forward = position > _playhead;
    // Set before the elements move, so that a move of this sequence caused by a callback shows up
    // as a different playhead and ends the sweep.
    _playhead = position;
    const size_t count = _elements.size();
    for (size_t n = 0; n < count; ++n) {
        Element& element = _elements[forward ? n : count - 1 - n];
        element.core->Goto(position - element.start);
        if (!Alive() || _playhead != position) {
            return false;
        }
    }
    return true;
}

void SequenceCore::WrapCycle(bool forward) {
    // A yoyo cycle continues from where the previous one ended. Other loop types replay the
    // elements, and going backward first brings them to the end of the earlier cycle.
    if (loopType == LoopType::Yoyo) {
        return;
    }
    RewindChildren();
    if (!forward) {
        MovePlayhead(duration);
    }
}

void SequenceCore::RewindChildren() {
    // In reverse, so that when several tweens drive the same value, the earliest one writes its
    // start value last.
    for (auto it = _elements.rbegin(); it != _elements.rend(); ++it) {
        it->core->Rewind();
    }
    _playhead = kBeforeStart;
}

void SequenceCore::Rewind() {
    if (_time == kBeforeStart) {
        return;
    }
    // The base version would move the playhead through Render and could run callbacks; here the
    // elements are reset one by one.
    RewindChildren();
    _time = kBeforeStart;
    _complete = false;
}

void SequenceCore::KillChildren(bool notify) {
    for (Element& element : _elements) {
        // Kill would find the parent already marked as killed and drop OnKill, so the parent's
        // decision is handed down.
        element.core->KillWith(notify);
    }
}

}  // namespace carlot::platform::detail
