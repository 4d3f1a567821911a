/*
 * Turns progress from 0 to 1 into eased progress, by a named formula or by a keyframe curve. The
 * named path sends flash eases to their own stroke calculation, fixes the end points of the others
 * and then picks a formula. The curve path finds the two keys around a time and blends them with a
 * cubic that respects their tangents. It relies on keys being sorted by time, which the
 * constructors, the linear builder and key insertion maintain. Easing chooses between the two
 * paths and stretches progress over the curve's time range.
 */
#include "platform/easing.h"

#include <algorithm>
#include <cmath>

namespace carlot::platform {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolic arcs that all touch 1. Since 7.5625 is 2.75 squared, the first arc reaches 1 at t
// = 1/2.75. Each later arc is centred on its own interval and raised to meet 1 at its edges: at t
// = 0.5 the second gives 7.5625 * 0.04545² + 0.75, about 0.766.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) {
        return 7.5625f * t * t;
    }
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float InBounce(float t) {
    // The outward bounce with both time and height reversed.
    return 1.0f - OutBounce(1.0f - t);
}

// The elastic phase shift: with an amplitude of at least 1 the wave is shifted so that it
// still passes through the end points.
float ElasticShift(float& amplitude, float period) {
    // Raises the caller's amplitude too, because the wave has to use the same value as the shift.
    // A quarter period is what the arcsine formula gives at amplitude 1, and below 1 the arcsine
    // would have no result.
    if (amplitude < 1.0f) {
        amplitude = 1.0f;
        return period / 4.0f;
    }
    return period / kTwoPi * std::asin(1.0f / amplitude);
}

float InElastic(float t, float amplitude, float period) {
    // Zero selects a default period; it would otherwise be a divisor.
    if (period == 0.0f) {
        period = 0.3f;
    }
    const float s = ElasticShift(amplitude, period);
    t -= 1.0f;
    // At t = 1 the sine term is -1/amplitude, so the result is 1. At t = 0 the factor 2^-10 leaves
    // a small remainder, which Evaluate's end-point checks hide.
    return -(amplitude * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / period));
}

float OutElastic(float t, float amplitude, float period) {
    if (period == 0.0f) {
        period = 0.3f;
    }
    const float s = ElasticShift(amplitude, period);
    return amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
}

float InOutElastic(float t, float amplitude, float period) {
    if (period == 0.0f) {
        period = 0.45f;
    }
    const float s = ElasticShift(amplitude, period);
    // Maps progress to -1..1. The growing and the decaying half both give 0.5 at the middle, so
    // they join.
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) {
        return -0.5f * amplitude * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / period);
    }
    return amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / period) * 0.5f +
           1.0f;
}

enum class FlashShape { Linear, In, Out, InOut };

// A flash curve: `count` strokes of equal length, odd ones rising from 0 to 1 and even ones
// falling back, each shaped like the matching quadratic ease. `power` weights the strokes so that
// they fade out (positive) or fade in (negative) over the curve.
float FlashEase(FlashShape shape, float t, float count, float power) {
    if (count <= 0.0f) {
        count = 1.0f;
    }
    // Strokes are numbered from 1, and the ceiling below would give 0 here.
    if (t <= 0.0f) {
        return 0.0f;
    }
    t = std::min(t, 1.0f);
    // With count 4 and t = 0.375 this is ceil(1.5) = 2, a falling stroke. The offset 0.125 is
    // mirrored within the length 0.25 and divided by it, giving a height of 0.5.
    int step = static_cast<int>(std::ceil(t * count));
    const float stepLength = 1.0f / count;
    const bool rising = step % 2 != 0;
    // Height within the stroke: 0 at the stroke's low point, 1 at its high point.
    float x = t - stepLength * static_cast<float>(step - 1);
    if (!rising) {
        x = stepLength - x;
    }
    x /= stepLength;

    float result = x;
    switch (shape) {
        case FlashShape::Linear:
            break;
        case FlashShape::In:
            result = x * x;
            break;
        case FlashShape::Out:
            result = -x * (x - 2.0f);
            break;
        case FlashShape::InOut: {
            const float y = x * 2.0f;
            result = y < 1.0f ? 0.5f * y * y : -0.5f * ((y - 1.0f) * (y - 3.0f) - 1.0f);
            break;
        }
    }

    // Weighting: the stroke index counted so that the last stroke gets the full weight shift.
    const int whole = static_cast<int>(count);
    // Makes a rise and a fall share one weight. With count 4, strokes 1 and 2 both use 2, and
    // strokes 3 and 4 both use 4, so the height does not jump at a peak.
    if ((rising && whole % 2 == 0) || (!rising && whole % 2 != 0)) {
        ++step;
    }
    float weighted = 0.0f;
    float decimals = 0.0f;
    if (power > 0.0f) {
        const float truncated = std::trunc(count);
        decimals = count - truncated;
        // For an odd whole count the offset makes up for the weight lost. With count 3 and power 1
        // the last stroke has weight 0 and offset 1, so the curve still ends at 1.
        if (std::fmod(truncated, 2.0f) > 0.0f) {
            decimals = 1.0f - decimals;
        }
        decimals = decimals * static_cast<float>(step) / count;
        weighted = result * (count - static_cast<float>(step)) / count;
    } else if (power < 0.0f) {
        power = -power;
        // With count 4 the peaks are scaled to 2/4 and 4/4 at power -1; the positive branch gives
        // 2/4 and 0 at power 1.
        weighted = result * static_cast<float>(step) / count;
    }
    // Power blends between the plain and the weighted height, while the offset is added in full.
    // Count 3 with power 0.5 reaches 1 - 0.5 + 1 = 1.5 at the end, which is why the result is
    // capped.
    result += (weighted - result) * power + decimals;
    return std::min(result, 1.0f);
}

}  // namespace

// The two extra parameters change meaning with the ease: overshoot is the stroke count for
// flashes, the amplitude for elastic curves and the pull-back strength for Back curves, while
// period is the flash power or the elastic wave length.
float Evaluate(Ease ease, float t, float overshoot, float period) {
    // Flashes leave before the end-point checks because an even stroke count ends at 0, not at 1.
    switch (ease) {
        case Ease::Flash:
            return FlashEase(FlashShape::Linear, t, overshoot, period);
        case Ease::InFlash:
            return FlashEase(FlashShape::In, t, overshoot, period);
        case Ease::OutFlash:
            return FlashEase(FlashShape::Out, t, overshoot, period);
        case Ease::InOutFlash:
            return FlashEase(FlashShape::InOut, t, overshoot, period);
        default:
            break;
    }
    // Exact end points for every other curve, whatever the rounding of the formulas.
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    const float s = overshoot;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            if (t < 0.5f) {
                return 2.0f * t * t;
            }
            // The second half is rescaled to 0..1 and meets the first at 0.5: t = 0.75 becomes 0.5
            // and gives 0.875.
            t = t * 2.0f - 1.0f;
            return -0.5f * (t * (t - 2.0f) - 1.0f);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            t -= 1.0f;
            return t * t * t + 1.0f;
        case Ease::InOutCubic:
            if (t < 0.5f) {
                return 4.0f * t * t * t;
            }
            // Rescales the second half to -1..0, so the cube is negative and climbs to 0: t = 0.75
            // becomes -0.5 and gives 0.9375.
            t = t * 2.0f - 2.0f;
            return 0.5f * (t * t * t + 2.0f);
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            t -= 1.0f;
            // An even power loses the sign of the shifted t, so the result is negated, unlike in
            // the cubic and quintic cases.
            return -(t * t * t * t - 1.0f);
        case Ease::InOutQuart:
            if (t < 0.5f) {
                return 8.0f * t * t * t * t;
            }
            t = t * 2.0f - 2.0f;
            return -0.5f * (t * t * t * t - 2.0f);
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            t -= 1.0f;
            return t * t * t * t * t + 1.0f;
        case Ease::InOutQuint:
            if (t < 0.5f) {
                return 16.0f * t * t * t * t * t;
            }
            t = t * 2.0f - 2.0f;
            return 0.5f * (t * t * t * t * t + 2.0f);
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t < 0.5f) {
                return 0.5f * std::pow(2.0f, 10.0f * (t * 2.0f - 1.0f));
            }
            return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t * 2.0f - 1.0f)));
        case Ease::InCirc:
            return -(std::sqrt(1.0f - t * t) - 1.0f);
        case Ease::OutCirc:
            t -= 1.0f;
            return std::sqrt(1.0f - t * t);
        case Ease::InOutCirc:
            if (t < 0.5f) {
                t *= 2.0f;
                return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
            }
            t = t * 2.0f - 2.0f;
            return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
        case Ease::InBack:
            // Goes below 0 early on: with overshoot 1, t = 0.25 gives 0.0625 * (0.5 - 1) =
            // -0.03125. Callers must accept values outside 0..1.
            return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack:
            t -= 1.0f;
            return t * t * ((s + 1.0f) * t + s) + 1.0f;
        case Ease::InOutBack: {
            // The larger overshoot makes up for the halved height: at overshoot 1.70158 both this
            // curve and InBack dip to about -0.1.
            const float s2 = s * 1.525f;
            if (t < 0.5f) {
                t *= 2.0f;
                return 0.5f * (t * t * ((s2 + 1.0f) * t - s2));
            }
            t = t * 2.0f - 2.0f;
            return 0.5f * (t * t * ((s2 + 1.0f) * t + s2) + 2.0f);
        }
        case Ease::InElastic:
            return InElastic(t, overshoot, period);
        case Ease::OutElastic:
            return OutElastic(t, overshoot, period);
        case Ease::InOutElastic:
            return InOutElastic(t, overshoot, period);
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) {
                return InBounce(t * 2.0f) * 0.5f;
            }
            return OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
        default:
            return t;
    }
}

// ---- AnimationCurve ----

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // Lookups search by time and need this order. The stable sort keeps keys of equal time in the
    // order given.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    return Linear({{timeStart, valueStart}, {timeEnd, valueEnd}});
}

AnimationCurve AnimationCurve::Linear(std::initializer_list<std::pair<float, float>> points) {
    std::vector<Keyframe> keys;
    keys.reserve(points.size());
    for (const auto& [time, value] : points) {
        keys.push_back({time, value, 0.0f, 0.0f});
    }
    // Sorted before the slopes are computed, since each slope depends on the neighbouring key.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // Slope of each segment becomes the out tangent of its left key and the in tangent of its
    // right key; the end keys repeat their one segment's slope.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const float span = keys[i + 1].time - keys[i].time;
        // Two points at the same time form a jump, and a slope of 0 avoids dividing by zero.
        const float slope = span > 0.0f ? (keys[i + 1].value - keys[i].value) / span : 0.0f;
        keys[i].outTangent = slope;
        keys[i + 1].inTangent = slope;
    }
    if (keys.size() >= 2) {
        keys.front().inTangent = keys.front().outTangent;
        keys.back().outTangent = keys.back().inTangent;
    }
    AnimationCurve curve;
    curve._keys = std::move(keys);
    return curve;
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    // Flat tangents at both ends give 3s² - 2s³: a quarter of the way through, 0.15625 of the
    // change is done.
    return AnimationCurve{{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}};
}

void AnimationCurve::AddKey(const Keyframe& key) {
    // Inserts after existing keys of the same time, as the stable sort would. The neighbours'
    // tangents are not recomputed.
    const auto at =
        std::upper_bound(_keys.begin(), _keys.end(), key.time,
                         [](float time, const Keyframe& other) { return time < other.time; });
    _keys.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) {
        return 0.0f;
    }
    if (time <= _keys.front().time) {
        return _keys.front().value;
    }
    if (time >= _keys.back().time) {
        return _keys.back().value;
    }
    // First key strictly after `time`; the segment is [right - 1, right].
    const auto right =
        std::upper_bound(_keys.begin(), _keys.end(), time,
                         [](float t, const Keyframe& other) { return t < other.time; });
    const Keyframe& k0 = *(right - 1);
    const Keyframe& k1 = *right;
    const float span = k1.time - k0.time;
    // An infinite tangent makes a step: the left value holds until the next key.
    if (span <= 0.0f || !std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) {
        return k0.value;
    }
    const float s = (time - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per unit of time, while the cubic runs over 0..1, so they are scaled by
    // the span. For a line from (0, 0) to (2, 4) at time 0.5, s is 0.25 and both tangents are 4;
    // the sum is 0.5625 + 0.625 - 0.1875 = 1, exactly on the line.
    const float m0 = k0.outTangent * span;
    const float m1 = k1.inTangent * span;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * k0.value + (s3 - 2.0f * s2 + s) * m0 +
           (-2.0f * s3 + 3.0f * s2) * k1.value + (s3 - s2) * m1;
}

float AnimationCurve::StartTime() const {
    return _keys.empty() ? 0.0f : _keys.front().time;
}

float AnimationCurve::EndTime() const {
    return _keys.empty() ? 0.0f : _keys.back().time;
}

// ---- Easing ----

float Easing::Evaluate(float t) const {
    if (_curve == nullptr) {
        // The qualifier is needed because this method hides the free function of the same name.
        return platform::Evaluate(_ease, t, _overshoot, _period);
    }
    const float start = _curve->StartTime();
    const float span = _curve->EndTime() - start;
    // Progress is clamped and mapped onto the curve's own times: for keys from 2 to 6, t = 0.25
    // reads time 3. The curve's values are returned unscaled, so the end need not be 1.
    return _curve->Evaluate(start + std::clamp(t, 0.0f, 1.0f) * span);
}

}  // namespace carlot::platform
