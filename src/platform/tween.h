#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/easing.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/tween_core.h"

namespace carlot::platform {

/* Reads the animated value when a tween starts. */
template <class T>
using TweenGetter = std::function<T()>;
/* Writes the animated value on every update. */
template <class T>
using TweenSetter = std::function<void(T)>;

/* The value types a tween can animate: numbers, 2-, 3- and 4-vectors (colours) and rotations. */
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, glm::vec2> ||
    std::same_as<T, glm::vec3> || std::same_as<T, glm::vec4> || std::same_as<T, glm::quat>;

/* A weak reference to one tween. It reads inactive once the tween has ended, been killed or lost
   its owner; every call on an inactive handle does nothing. Set-up calls return the handle so
   they chain: `tweens.To(...).SetEase(Ease::OutCubic).OnComplete(done);`.
   Tweens nested in a sequence are driven by the sequence: their handles still report IsActive,
   but set-up and control calls on them do nothing (set a tween up before adding it). */
class TweenHandle {
public:
    TweenHandle() = default;

    /* The tween exists: not ended, not killed, its owner (and its sequence's owner) alive. */
    bool IsActive() const;
    /* Active and not paused. */
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }

    /* Ease of the progress (tweens: OutQuad unless set; sequences: Linear). */
    TweenHandle& SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot,
                         float period = 0.0f);
    TweenHandle& SetEase(const AnimationCurve& curve);
    TweenHandle& SetEase(std::shared_ptr<const AnimationCurve> curve);
    /* Seconds before the first cycle; only before the tween's first update. */
    TweenHandle& SetDelay(float seconds);
    /* Number of cycles (-1 endless; 0 counts as 1) and what happens between them. */
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    /* The end value is an offset from the start value read at start-up; only before start-up. */
    TweenHandle& SetRelative(bool relative = true);
    /* Follows the unscaled (real) frame time instead of the scaled game time. */
    TweenHandle& SetUpdate(bool unscaledTime);
    /* Binds the tween to an owner: when the owner's token expires the tween dies silently, so no
       callback or setter ever reaches a destroyed owner. */
    TweenHandle& SetLink(LifeToken owner);
    /* A name for TweenManager::KillById. */
    TweenHandle& SetId(std::string id);

    /* Once, when the tween starts playing after its delay. */
    TweenHandle& OnStart(TweenCallback callback);
    /* After every update of the value. */
    TweenHandle& OnUpdate(TweenCallback callback);
    /* At the end of every cycle, the last one included. */
    TweenHandle& OnStepComplete(TweenCallback callback);
    /* When the last cycle ends. */
    TweenHandle& OnComplete(TweenCallback callback);
    /* When the tween ends or is killed (not when its owner is gone). */
    TweenHandle& OnKill(TweenCallback callback);

    /* Ends the tween; with `complete` it first jumps to its end and raises OnComplete. */
    void Kill(bool complete = false);
    /* Jumps to the end (for endless loops: the end of the current cycle), raises the pending
       OnStepComplete and OnComplete, and ends the tween. */
    void Complete();
    void Pause();
    void Play();

protected:
    explicit TweenHandle(std::weak_ptr<detail::TweenCore> core) : _core(std::move(core)) {}
    /* The tween, if active and not driven by a sequence. */
    std::shared_ptr<detail::TweenCore> Own() const;

    std::weak_ptr<detail::TweenCore> _core;

    friend class TweenManager;
    friend class Sequence;
};

/* A timeline of tweens, intervals and callbacks played as one tween. Elements can be added until
   the sequence's first update; a tween added to it must be fresh (never updated, not in another
   sequence) and becomes owned by the sequence. Endless loops of an added tween count as one. */
class Sequence : public TweenHandle {
public:
    Sequence() = default;

    /* At the current end of the sequence. */
    Sequence& Append(const TweenHandle& tween);
    /* At the start time of the tween added last. */
    Sequence& Join(const TweenHandle& tween);
    /* At `atTime` seconds from the sequence's start. */
    Sequence& Insert(float atTime, const TweenHandle& tween);
    /* Lengthens the sequence by a pause at its end. */
    Sequence& AppendInterval(float seconds);
    /* Shifts everything later by a pause at the start. */
    Sequence& PrependInterval(float seconds);
    /* Runs `action` when the playhead reaches the current end (each cycle, both directions). */
    Sequence& AppendCallback(TweenCallback action);
    Sequence& InsertCallback(float atTime, TweenCallback action);

    /* Length of one cycle in seconds (0 for an inactive sequence). */
    float Duration() const;

private:
    explicit Sequence(std::weak_ptr<detail::TweenCore> core) : TweenHandle(std::move(core)) {}
    /* The sequence's core while it takes elements, else none (with a warning). */
    std::shared_ptr<detail::SequenceCore> OpenCore() const;
    /* Adds `tween` at the time `start` picks, warning when it cannot join. */
    void Nest(const TweenHandle& tween,
              const std::function<double(const detail::SequenceCore&)>& start);

    friend class TweenManager;
};

/* The tween service of one scene. Update advances every tween in creation order; tweens created
   during an update start with the next one. A tween is stepped first by the update after its
   creation, with that update's full frame time. */
class TweenManager {
public:
    /* `seed` seeds the cosmetic random numbers of shakes. */
    explicit TweenManager(uint64_t seed = 1);
    /* Drops every tween without raising callbacks. */
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /* Advances scaled-time tweens by `deltaTime` and unscaled ones by `unscaledDeltaTime`. */
    void Update(float deltaTime, float unscaledDeltaTime);

    /* Tweens the value behind getter/setter from what the getter reads at start-up to
       `endValue` over `duration` seconds. Quaternions blend along the shorter arc. */
    template <TweenValue T>
    TweenHandle To(TweenGetter<std::type_identity_t<T>> getter,
                   TweenSetter<std::type_identity_t<T>> setter, T endValue, float duration);
    /* Tweens from a given start value; the setter receives every value. */
    template <TweenValue T>
    TweenHandle ToValue(T from, std::type_identity_t<T> to, float duration,
                        TweenSetter<std::type_identity_t<T>> setter);
    /* A number from `from` to `to` handed to an arbitrary setter. */
    TweenHandle To(TweenSetter<float> setter, float from, float to, float duration);

    /* Punches the value towards `punch` and lets it spring back to its start: `vibrato` swings
       per second, `elasticity` (0..1) how far each swing goes past the start. Ends exactly on the
       start value. */
    TweenHandle Punch(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter, glm::vec3 punch,
                      float duration, int vibrato = 10, float elasticity = 1.0f);
    /* Shakes the value around its start within `strength` per axis: `vibrato` shakes per
       second, `randomness` (degrees, 0..180) how far each shake turns from the opposite of the
       last, `fadeOut` shrinks the shakes towards the end. Ends exactly on the start value. The
       directions come from the manager's cosmetic random numbers, drawn when the tween is made. */
    TweenHandle Shake(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter, float duration,
                      glm::vec3 strength, int vibrato = 10, float randomness = 90.0f,
                      bool fadeOut = true);

    /* Runs `action` once after `delay` seconds. */
    TweenHandle DelayedCall(float delay, TweenCallback action);
    /* An empty sequence to fill with Append, Insert and friends. */
    Sequence CreateSequence();

    /* Kills every tween (with `complete`, each first jumps to its end); returns how many. */
    int KillAll(bool complete = false);
    /* Kills the tweens linked to `owner`. */
    int KillAll(const LifeToken& owner, bool complete = false);
    /* Kills the tweens with the given id. */
    int KillById(std::string_view id, bool complete = false);

    /* Tweens alive and not nested in a sequence. */
    int Count() const;
    /* The random numbers of shakes (cosmetic only, never game state). */
    Random& CosmeticRandom() { return _random; }

private:
    template <class Core>
    std::shared_ptr<Core> Add(std::shared_ptr<Core> core);
    template <class Match>
    int KillWhere(const Match& match, bool complete);
    void Compact();

    std::vector<std::shared_ptr<detail::TweenCore>> _tweens;   // in creation order
    std::vector<std::shared_ptr<detail::TweenCore>> _removed;  // scratch of Compact
    bool _updating = false;
    Random _random;
};

}  // namespace carlot::platform
