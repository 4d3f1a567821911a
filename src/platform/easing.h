#pragma once

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace carlot::platform {

/* Easing curves: Robert Penner's equations plus the flash family. Every curve maps time 0..1 to
   progress; all but the flash family start at exactly 0 and end at exactly 1. */
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

/* Overshoot of the back curves and amplitude of the elastic ones unless told otherwise. */
inline constexpr float kDefaultOvershoot = 1.70158f;

/* Progress of `ease` at normalised time t (clamped to 0..1).
   Back: `overshootOrAmplitude` is the overshoot. Elastic: it is the amplitude (below 1 counts as
   1) and `period` the oscillation period (0 = 0.3, or 0.45 for in-out). Flash: it is the number of
   flashes (odd counts end at 1, even counts back at 0) and `period` their power (0 constant,
   positive fades the later flashes, negative the earlier ones). */
float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot,
               float period = 0.0f);

/* One key of an animation curve; tangents are slopes (value per unit of time). An infinite
   tangent makes the segment a step that holds the left key's value. */
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

/* A designer curve: keys joined by cubic Hermite segments, held flat before the first key and
   after the last. */
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /* A straight line from (timeStart, valueStart) to (timeEnd, valueEnd). */
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /* Straight segments through the given (time, value) points: each key's tangents are the
       slopes of its neighbouring segments. */
    static AnimationCurve Linear(std::initializer_list<std::pair<float, float>> points);
    /* An S-curve from (timeStart, valueStart) to (timeEnd, valueEnd) with flat ends. */
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);

    /* Inserts a key, keeping the keys in time order (after keys of the same time). */
    void AddKey(const Keyframe& key);
    /* The curve's value at `time`; 0 for a curve without keys. */
    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return _keys; }
    /* Time of the first and the last key (0 without keys). */
    float StartTime() const;
    float EndTime() const;

private:
    std::vector<Keyframe> _keys;
};

/* How a tween turns its time into progress: a standard ease with its parameters, or a designer
   curve stretched over the tween's duration (its first key's time maps to 0, its last to 1). */
class Easing {
public:
    Easing(Ease ease = Ease::OutQuad, float overshootOrAmplitude = kDefaultOvershoot,
           float period = 0.0f)
        : _ease(ease), _overshoot(overshootOrAmplitude), _period(period) {}
    /* A curve shared by every tween that uses it; a null curve behaves as linear. */
    explicit Easing(std::shared_ptr<const AnimationCurve> curve)
        : _ease(Ease::Linear), _curve(std::move(curve)) {}

    /* Progress at normalised time t (0..1). */
    float Evaluate(float t) const;

    Ease GetEase() const { return _ease; }
    const AnimationCurve* Curve() const { return _curve.get(); }

private:
    Ease _ease = Ease::OutQuad;
    float _overshoot = kDefaultOvershoot;
    float _period = 0.0f;
    std::shared_ptr<const AnimationCurve> _curve;
};

}  // namespace carlot::platform
