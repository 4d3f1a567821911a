/*
 * Builds tweens, adjusts them through chained handles and steps them. The manager's list holds the
 * shared pointers that own the cores, while handles hold weak ones, so a call on a handle whose
 * tween is gone falls through. Changes to a tween go through Own, which also refuses one taken
 * over by a sequence; the sequence then keeps the tween alive, and the next Update drops the
 * manager's entry. Callbacks may create or kill tweens while the list is being walked, so the
 * loops go by index and leave dead entries for Compact.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/log.h"

namespace carlot::platform {

using detail::SequenceCore;
using detail::TweenCore;

// ---- TweenHandle ----

std::shared_ptr<TweenCore> TweenHandle::Own() const {
    // A nested tween is refused because its sequence worked out its own duration from the tween's
    // delay and loops when it was added; later changes would not be carried over. The returned
    // pointer also keeps the core alive while the caller uses it.
    std::shared_ptr<TweenCore> core = _core.lock();
    if (core == nullptr || !core->Alive() || core->Nested()) {
        return nullptr;
    }
    return core;
}

bool TweenHandle::IsActive() const {
    const std::shared_ptr<TweenCore> core = _core.lock();
    return core != nullptr && core->Alive();
}

bool TweenHandle::IsPlaying() const {
    const std::shared_ptr<TweenCore> core = _core.lock();
    if (core == nullptr || !core->Alive()) {
        return false;
    }
    // Goto ignores the pause flag and Update checks it just for tweens in its own list, so for a
    // nested tween the flag of the outermost sequence decides.
    const TweenCore* top = core.get();
    while (top->Parent() != nullptr) {
        top = top->Parent();
    }
    return !top->paused;
}

TweenHandle& TweenHandle::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (auto core = Own()) {
        core->ease = Easing(ease, overshootOrAmplitude, period);
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(const AnimationCurve& curve) {
    if (auto core = Own()) {
        core->ease = Easing(std::make_shared<const AnimationCurve>(curve));
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(std::shared_ptr<const AnimationCurve> curve) {
    if (auto core = Own()) {
        core->ease = Easing(std::move(curve));
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Goto measures cycles from the end of the delay, so changing it once the tween has begun
    // would shift the playhead within its cycle. A negative delay becomes 0.
    if (auto core = Own(); core != nullptr && !core->HasBegun()) {
        core->delay = std::max(static_cast<double>(seconds), 0.0);
    }
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (auto core = Own()) {
        core->loops = loops == 0 ? 1 : loops;
        core->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
    if (auto core = Own(); core != nullptr && !core->HasBegun()) {
        core->relative = relative;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaledTime) {
    if (auto core = Own()) {
        core->unscaledTime = unscaledTime;
    }
    return *this;
}

TweenHandle& TweenHandle::SetLink(LifeToken owner) {
    if (auto core = Own()) {
        core->hasLink = true;
        core->link = std::move(owner);
    }
    return *this;
}

TweenHandle& TweenHandle::SetId(std::string id) {
    if (auto core = Own()) {
        core->id = std::move(id);
    }
    return *this;
}

TweenHandle& TweenHandle::OnStart(TweenCallback callback) {
    if (auto core = Own()) {
        core->onStart.Set(std::move(callback));
    }
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(TweenCallback callback) {
    if (auto core = Own()) {
        core->onUpdate.Set(std::move(callback));
    }
    return *this;
}

TweenHandle& TweenHandle::OnStepComplete(TweenCallback callback) {
    if (auto core = Own()) {
        core->onStepComplete.Set(std::move(callback));
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(TweenCallback callback) {
    if (auto core = Own()) {
        core->onComplete.Set(std::move(callback));
    }
    return *this;
}

TweenHandle& TweenHandle::OnKill(TweenCallback callback) {
    if (auto core = Own()) {
        core->onKill.Set(std::move(callback));
    }
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (auto core = Own()) {
        // Complete runs callbacks that may already kill the tween; Kill then returns at once, so
        // OnKill is raised a single time.
        if (complete) {
            core->Complete();
        }
        core->Kill();
    }
}

void TweenHandle::Complete() {
    Kill(true);
}

void TweenHandle::Pause() {
    if (auto core = Own()) {
        core->paused = true;
    }
}

void TweenHandle::Play() {
    if (auto core = Own()) {
        core->paused = false;
    }
}

// ---- Sequence ----

std::shared_ptr<SequenceCore> Sequence::OpenCore() const {
    // The cast holds because the one Sequence constructor that takes a core is private, and
    // CreateSequence hands it a SequenceCore.
    auto core = std::static_pointer_cast<SequenceCore>(Own());
    if (core == nullptr || !core->Open()) {
        // An empty handle, or one whose core has been destroyed, fails silently; the warning is
        // for a core that still exists but has begun, been killed or been nested.
        if (_core.lock() != nullptr) {
            Log::Warning("[TWEEN] a sequence takes new elements only before its first update");
        }
        return nullptr;
    }
    return core;
}

// Shared path of Append, Join and Insert. The start time comes as a function because it may depend
// on the core, which is known only once OpenCore has accepted the sequence.
void Sequence::Nest(const TweenHandle& tween,
                    const std::function<double(const SequenceCore&)>& start) {
    const std::shared_ptr<SequenceCore> core = OpenCore();
    if (core == nullptr) {
        return;
    }
    const std::shared_ptr<TweenCore> child = tween._core.lock();
    // Checked before Insert, because a successful insertion rewrites the negative loop count to 1.
    if (child != nullptr && child->loops < 0) {
        Log::Warning("[TWEEN] endless loops of a tween in a sequence count as one loop");
    }
    if (!core->Insert(start(*core), child)) {
        Log::Warning(
            "[TWEEN] only a fresh tween (never updated, in no other sequence) joins a sequence");
    }
}

Sequence& Sequence::Append(const TweenHandle& tween) {
    // With a duration of 2 s, a tween of 1 s with a 0.5 s delay starts at 2 and stretches the
    // sequence to 3.5 s.
    Nest(tween, [](const SequenceCore& core) { return core.duration; });
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    // Callbacks and appended intervals do not move this time: after Append(a), AppendCallback(f),
    // Join(b), tween b starts together with a.
    Nest(tween, [](const SequenceCore& core) { return core.LastInsert(); });
    return *this;
}

Sequence& Sequence::Insert(float atTime, const TweenHandle& tween) {
    Nest(tween, [atTime](const SequenceCore&) { return static_cast<double>(atTime); });
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto core = OpenCore()) {
        core->AppendInterval(static_cast<double>(seconds));
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto core = OpenCore()) {
        core->PrependInterval(static_cast<double>(seconds));
    }
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback action) {
    if (auto core = OpenCore()) {
        // A callback has no length, so a tween appended next gets the same start time; it is
        // stored behind the callback and is reached after it.
        core->InsertCallback(core->duration, std::move(action));
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, TweenCallback action) {
    if (auto core = OpenCore()) {
        core->InsertCallback(static_cast<double>(atTime), std::move(action));
    }
    return *this;
}

float Sequence::Duration() const {
    const std::shared_ptr<TweenCore> core = _core.lock();
    return core != nullptr && core->Alive() ? static_cast<float>(core->duration) : 0.0f;
}

// ---- TweenManager ----

TweenManager::TweenManager(uint64_t seed) : _random(seed) {}

TweenManager::~TweenManager() {
    // No callback runs from here: the scene is going away with everything the tweens touch.
    _updating = true;
    // Destroying the cores also destroys what their callbacks captured; with the flag set, an
    // Update called from there returns at once.
    _tweens.clear();
}

template <class Core>
std::shared_ptr<Core> TweenManager::Add(std::shared_ptr<Core> core) {
    _tweens.push_back(core);
    return core;
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // A callback that calls Update would step tweens a second time and compact the list under the
    // running loop.
    if (_updating) {
        return;
    }
    _updating = true;
    const double scaled = std::max(static_cast<double>(deltaTime), 0.0);
    const double unscaled = std::max(static_cast<double>(unscaledDeltaTime), 0.0);
    // Tweens created from here on are appended behind `count` and wait for the next update.
    const size_t count = _tweens.size();
    bool ended = false;  // the list holds tweens to drop (killed ones show up here by the next)
    for (size_t i = 0; i < count; ++i) {
        // This refers to the core, not to its slot in the list, so it stays valid when a callback
        // adds tweens and the list reallocates.
        TweenCore& tween = *_tweens[i];
        if (tween.Nested() || !tween.Alive()) {
            ended = true;
            continue;
        }
        if (tween.paused) {
            continue;
        }
        tween.Step(tween.unscaledTime ? unscaled : scaled);
        if (tween.IsComplete()) {
            tween.Kill();
            ended = true;
        }
    }
    _updating = false;
    if (ended) {
        Compact();
    }
}

// Filters the list in place and keeps creation order. For a, b, c with b dead: b moves to the
// scratch list, c moves to slot 1, and the list shrinks to 2.
void TweenManager::Compact() {
    const auto gone = [](const std::shared_ptr<TweenCore>& core) {
        return core->Nested() || !core->Alive();
    };
    size_t kept = 0;
    for (size_t i = 0; i < _tweens.size(); ++i) {
        if (gone(_tweens[i])) {
            _removed.push_back(std::move(_tweens[i]));
        } else if (kept != i) {
            _tweens[kept++] = std::move(_tweens[i]);
        } else {
            ++kept;
        }
    }
    _tweens.resize(kept);
    // Destroyed last, with the list consistent, in case a captured object's destructor reaches
    // back into the manager.
    _removed.clear();
}

template <class Match>
int TweenManager::KillWhere(const Match& match, bool complete) {
    int killed = 0;
    // Tweens that callbacks create meanwhile are not part of this kill.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // Holding a copy keeps the core alive and reachable even if a callback below adds tweens
        // and the list reallocates.
        const std::shared_ptr<TweenCore> core = _tweens[i];
        // Nested tweens are left to their sequence, so one with a matching id or owner is neither
        // killed nor counted here.
        if (core->Nested() || !core->Alive() || !match(*core)) {
            continue;
        }
        if (complete) {
            core->Complete();
        }
        core->Kill();
        ++killed;
    }
    return killed;
}

int TweenManager::KillAll(bool complete) {
    return KillWhere([](const TweenCore&) { return true; }, complete);
}

int TweenManager::KillAll(const LifeToken& owner, bool complete) {
    const LifeToken none;
    // Tokens name the same owner when neither orders before the other. An owner equal to the
    // default token names nobody, so nothing is killed.
    if (!owner.owner_before(none) && !none.owner_before(owner)) {
        return 0;
    }
    return KillWhere(
        [&](const TweenCore& core) {
            return core.hasLink && !owner.owner_before(core.link) && !core.link.owner_before(owner);
        },
        complete);
}

int TweenManager::KillById(std::string_view id, bool complete) {
    if (id.empty()) {
        return 0;
    }
    return KillWhere([&](const TweenCore& core) { return core.id == id; }, complete);
}

// Killed and newly nested tweens linger in the list until Update compacts it, so its size alone
// could be too high.
int TweenManager::Count() const {
    return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(), [](const auto& core) {
        return !core->Nested() && core->Alive();
    }));
}

// ---- Builders ----

namespace {

// Start value for a tween built by To, replaced when Startup reads the getter. For a rotation it
// must be the identity, because the tween's constructor already inverts the start value, and
// inverting a zero quaternion divides by zero.
template <class T>
T Placeholder() {
    if constexpr (std::is_same_v<T, glm::quat>) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    } else {
        return T(0.0f);
    }
}

// Scales v down to maxLength and keeps its direction: (3, 4, 0) limited to 2 becomes (1.2, 1.6,
// 0). A zero vector is returned before the division, and a negative limit gives zero.
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) {
    const float length = glm::length(v);
    if (length <= maxLength || length <= 0.0f) {
        return v;
    }
    return v * (std::max(maxLength, 0.0f) / length);
}

glm::vec3 Normalized(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

// Durations of the swings of a punch or shake: equal, or growing with their index (so the
// fading swings slow down), scaled to add up to `duration`.
std::vector<float> SwingDurations(int count, float duration, bool growing) {
    // Growing, 4 swings in 1 s: the shares 0.25, 0.5, 0.75 and 1 add up to 2.5, so the results are
    // 0.1, 0.2, 0.3 and 0.4 s.
    std::vector<float> durations(static_cast<size_t>(count));
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float share = growing ? static_cast<float>(i + 1) / static_cast<float>(count)
                                    : 1.0f / static_cast<float>(count);
        durations[static_cast<size_t>(i)] = duration * share;
        sum += durations[static_cast<size_t>(i)];
    }
    if (sum > 0.0f) {
        for (float& d : durations) {
            d *= duration / sum;
        }
    }
    return durations;
}

// Two is the minimum, one swing out and one home; it also keeps the callers from dividing by zero.
// Ten per second over 0.5 s gives 5; over 0.15 s the minimum applies.
int SwingCount(int vibrato, float duration) {
    return std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
}

}  // namespace

template <TweenValue T>
TweenHandle TweenManager::To(TweenGetter<std::type_identity_t<T>> getter,
                             TweenSetter<std::type_identity_t<T>> setter, T endValue,
                             float duration) {
    return TweenHandle(Add(std::make_shared<detail::ValueTween<T>>(
        std::move(getter), std::move(setter), Placeholder<T>(), endValue, duration)));
}

template <TweenValue T>
TweenHandle TweenManager::ToValue(T from, std::type_identity_t<T> to, float duration,
                                  TweenSetter<std::type_identity_t<T>> setter) {
    return TweenHandle(Add(
        std::make_shared<detail::ValueTween<T>>(nullptr, std::move(setter), from, to, duration)));
}

TweenHandle TweenManager::To(TweenSetter<float> setter, float from, float to, float duration) {
    return ToValue<float>(from, to, duration, std::move(setter));
}

// The member templates are defined in this source, so other sources can link just to the types
// instantiated here. A type added to TweenValue needs a line here, a TweenMath specialisation and
// a ValueTween instantiation.
#define CARLOT_TWEEN_VALUE(T)                                                           \
    template TweenHandle TweenManager::To<T>(TweenGetter<T>, TweenSetter<T>, T, float); \
    template TweenHandle TweenManager::ToValue<T>(T, T, float, TweenSetter<T>);
CARLOT_TWEEN_VALUE(float)
CARLOT_TWEEN_VALUE(glm::vec2)
CARLOT_TWEEN_VALUE(glm::vec3)
CARLOT_TWEEN_VALUE(glm::vec4)
CARLOT_TWEEN_VALUE(glm::quat)
#undef CARLOT_TWEEN_VALUE

TweenHandle TweenManager::Punch(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter,
                                glm::vec3 punch, float duration, int vibrato, float elasticity) {
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    float strength = glm::length(punch);
    const int count = SwingCount(vibrato, duration);
    // A punch of length 1 with 5 swings loses 0.2 per swing. At elasticity 1 the offsets along the
    // punch are 1, -0.8, 0.6, -0.4 and 0.
    const float decay = strength / static_cast<float>(count);
    // Out along the punch, back past the start by `elasticity`, out again, each swing weaker,
    // and finally home.
    std::vector<glm::vec3> offsets(static_cast<size_t>(count), glm::vec3(0.0f));
    for (int i = 0; i + 1 < count; ++i) {
        if (i == 0) {
            offsets[0] = punch;
        } else if (i % 2 != 0) {
            offsets[static_cast<size_t>(i)] = -ClampMagnitude(punch, strength * elasticity);
        } else {
            offsets[static_cast<size_t>(i)] = ClampMagnitude(punch, strength);
        }
        strength -= decay;
    }
    return TweenHandle(Add(std::make_shared<detail::PathTween>(
        std::move(getter), std::move(setter), std::move(offsets),
        SwingDurations(count, duration, true))));
}

TweenHandle TweenManager::Shake(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter,
                                float duration, glm::vec3 strength, int vibrato, float randomness,
                                bool fadeOut) {
    float magnitude = glm::length(strength);
    const int count = SwingCount(vibrato, duration);
    const float decay = magnitude / static_cast<float>(count);
    std::vector<glm::vec3> offsets(static_cast<size_t>(count), glm::vec3(0.0f));
    // Each shake heads roughly opposite to the previous one in the x-y plane, turned off it by
    // up to `randomness` degrees, tilted about the up axis by up to `randomness`, limited to the
    // strength of each axis and then brought back to the current magnitude.
    float angle = _random.Range(0.0f, 360.0f);
    for (int i = 0; i + 1 < count; ++i) {
        if (i > 0) {
            // Without randomness the direction flips by exactly 180 degrees: 30, -150, -330, which
            // is 30 again.
            angle = angle - 180.0f + _random.Range(-randomness, randomness);
        }
        const glm::quat tilt = glm::angleAxis(glm::radians(_random.Range(-randomness, randomness)),
                                              glm::vec3(0.0f, 1.0f, 0.0f));
        const float radians = glm::radians(angle);
        glm::vec3 to =
            tilt * glm::vec3(magnitude * std::cos(radians), magnitude * std::sin(radians), 0.0f);
        // Order matters, as each clamp measures the vector already changed by the one before. An
        // axis with strength 0 drops out: strength (1, 0, 0) clears y and z, so the shake runs
        // along x.
        to.x = ClampMagnitude(to, strength.x).x;
        to.y = ClampMagnitude(to, strength.y).y;
        to.z = ClampMagnitude(to, strength.z).z;
        offsets[static_cast<size_t>(i)] = Normalized(to) * magnitude;
        if (fadeOut) {
            magnitude -= decay;
        }
        strength = ClampMagnitude(strength, magnitude);
    }
    return TweenHandle(Add(std::make_shared<detail::PathTween>(
        std::move(getter), std::move(setter), std::move(offsets),
        SwingDurations(count, duration, fadeOut))));
}

TweenHandle TweenManager::DelayedCall(float delay, TweenCallback action) {
    // The core has no length, so the step that passes the delay runs the action and also completes
    // the tween.
    return TweenHandle(Add(std::make_shared<detail::CallbackCore>(std::move(action), delay)));
}

Sequence TweenManager::CreateSequence() {
    return Sequence(Add(std::make_shared<SequenceCore>()));
}

}  // namespace carlot::platform
