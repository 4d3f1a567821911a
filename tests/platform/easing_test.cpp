/*
 * Compares the game's easing curves and keyframe curves with values worked out independently.
 * Formulas pairs the standard eases with closed forms in double precision, and two tests walk that
 * table: one at inner sample points, one at the exact ends. The back, elastic and flash curves get
 * tests of their own, because the two optional arguments of Evaluate mean something different to
 * each family. The rest covers AnimationCurve, its keys and tangents, and the Easing wrapper that
 * holds either a standard ease or such a curve.
 */
#include "platform/easing.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace carlot::platform {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Penner's curves in their published closed forms, written out here in double precision and
// independently of the game's float implementation.
double BounceOut(double x) {
    // 7.5625 is 2.75 squared, so the first arc reaches exactly 1 at x = 1 / 2.75.
    const double n1 = 7.5625;
    const double d1 = 2.75;
    if (x < 1.0 / d1) {
        return n1 * x * x;
    }
    if (x < 2.0 / d1) {
        // Moves x to the middle of this arc, where the curve is lowest. The arc's ends lie 0.5 /
        // 2.75 away and come to 0.25 + 0.75 = 1, so neighbouring arcs meet at 1. For x = 0.5 the
        // distance is about 0.04545, which gives 0.015625 + 0.75 = 0.765625.
        x -= 1.5 / d1;
        return n1 * x * x + 0.75;
    }
    if (x < 2.5 / d1) {
        x -= 2.25 / d1;
        return n1 * x * x + 0.9375;
    }
    // The last arc is centred at 2.625 / 2.75 and ends at x = 1 with 0.015625 + 0.984375 = 1.
    x -= 2.625 / d1;
    return n1 * x * x + 0.984375;
}

// Elastic with amplitude a >= 1 and period p: the phase shift makes the wave meet the ends.
double ElasticShift(double a, double p) {
    // At the start the wave is a * sin(-asin(1 / a)) = -1, which cancels the + 1 of the out curve.
    // An amplitude below 1 has no arcsine here, which is why that case has a test and a formula of
    // its own.
    return p / (2.0 * kPi) * std::asin(1.0 / a);
}

// An ease, its name for failure messages, and its reference curve from time 0..1 to progress.
struct Formula {
    Ease ease;
    const char* name;
    std::function<double(double)> f;
};

// The overshoot of the back curves, and in this table also the amplitude of the elastic ones. The
// tests call Evaluate without that argument, so its default has to agree with this value.
const double c1 = 1.70158;
const double c2 = c1 * 1.525;
// One more than c1, so that InBack ends at c3 - c1 = 1.
const double c3 = c1 + 1.0;

// The flash eases are left out, because where they end depends on their stroke count and the test
// of exact ends would not hold for them.
std::vector<Formula> Formulas() {
    using std::pow;
    using std::sqrt;
    return {
        {Ease::Linear, "Linear", [](double x) { return x; }},
        {Ease::InSine, "InSine", [](double x) { return 1.0 - std::cos(x * kPi / 2.0); }},
        {Ease::OutSine, "OutSine", [](double x) { return std::sin(x * kPi / 2.0); }},
        {Ease::InOutSine, "InOutSine", [](double x) { return -(std::cos(kPi * x) - 1.0) / 2.0; }},
        {Ease::InQuad, "InQuad", [](double x) { return x * x; }},
        {Ease::OutQuad, "OutQuad", [](double x) { return 1.0 - (1.0 - x) * (1.0 - x); }},
        {Ease::InOutQuad, "InOutQuad",
         [](double x) { return x < 0.5 ? 2.0 * x * x : 1.0 - pow(-2.0 * x + 2.0, 2) / 2.0; }},
        {Ease::InCubic, "InCubic", [](double x) { return x * x * x; }},
        {Ease::OutCubic, "OutCubic", [](double x) { return 1.0 - pow(1.0 - x, 3); }},
        {Ease::InOutCubic, "InOutCubic",
         [](double x) { return x < 0.5 ? 4.0 * x * x * x : 1.0 - pow(-2.0 * x + 2.0, 3) / 2.0; }},
        {Ease::InQuart, "InQuart", [](double x) { return pow(x, 4); }},
        {Ease::OutQuart, "OutQuart", [](double x) { return 1.0 - pow(1.0 - x, 4); }},
        {Ease::InOutQuart, "InOutQuart",
         [](double x) { return x < 0.5 ? 8.0 * pow(x, 4) : 1.0 - pow(-2.0 * x + 2.0, 4) / 2.0; }},
        {Ease::InQuint, "InQuint", [](double x) { return pow(x, 5); }},
        {Ease::OutQuint, "OutQuint", [](double x) { return 1.0 - pow(1.0 - x, 5); }},
        {Ease::InOutQuint, "InOutQuint",
         [](double x) { return x < 0.5 ? 16.0 * pow(x, 5) : 1.0 - pow(-2.0 * x + 2.0, 5) / 2.0; }},
        {Ease::InExpo, "InExpo", [](double x) { return pow(2.0, 10.0 * x - 10.0); }},
        {Ease::OutExpo, "OutExpo", [](double x) { return 1.0 - pow(2.0, -10.0 * x); }},
        {Ease::InOutExpo, "InOutExpo",
         [](double x) {
             // Both halves give 0.5 at the middle: 2^0 / 2 on the left and (2 - 2^0) / 2 on the
             // right.
             return x < 0.5 ? pow(2.0, 20.0 * x - 10.0) / 2.0
                            : (2.0 - pow(2.0, -20.0 * x + 10.0)) / 2.0;
         }},
        {Ease::InCirc, "InCirc", [](double x) { return 1.0 - sqrt(1.0 - x * x); }},
        {Ease::OutCirc, "OutCirc", [](double x) { return sqrt(1.0 - pow(x - 1.0, 2)); }},
        {Ease::InOutCirc, "InOutCirc",
         [](double x) {
             return x < 0.5 ? (1.0 - sqrt(1.0 - pow(2.0 * x, 2))) / 2.0
                            : (sqrt(1.0 - pow(-2.0 * x + 2.0, 2)) + 1.0) / 2.0;
         }},
        {Ease::InBack, "InBack", [](double x) { return c3 * x * x * x - c1 * x * x; }},
        {Ease::OutBack, "OutBack",
         [](double x) { return 1.0 + c3 * pow(x - 1.0, 3) + c1 * pow(x - 1.0, 2); }},
        {Ease::InOutBack, "InOutBack",
         [](double x) {
             // At the middle the left half is ((c2 + 1) - c2) / 2 = 0.5 and the right half (-1 +
             // 2) / 2 = 0.5, whatever c2 is.
             return x < 0.5
                        ? (pow(2.0 * x, 2) * ((c2 + 1.0) * 2.0 * x - c2)) / 2.0
                        : (pow(2.0 * x - 2.0, 2) * ((c2 + 1.0) * (x * 2.0 - 2.0) + c2) + 2.0) / 2.0;
         }},
        {Ease::InElastic, "InElastic",
         [](double x) {
             const double a = c1, p = 0.3, s = ElasticShift(a, p);
             // At x = 1 the sine is -1 / a, so the leading minus and the factor a bring the curve
             // to exactly 1.
             return -(a * pow(2.0, 10.0 * (x - 1.0)) * std::sin((x - 1.0 - s) * 2.0 * kPi / p));
         }},
        {Ease::OutElastic, "OutElastic",
         [](double x) {
             const double a = c1, p = 0.3, s = ElasticShift(a, p);
             return a * pow(2.0, -10.0 * x) * std::sin((x - s) * 2.0 * kPi / p) + 1.0;
         }},
        {Ease::InOutElastic, "InOutElastic",
         [](double x) {
             // The period is 0.45 here, half as long again as the 0.3 of the one-sided elastic
             // curves.
             const double a = c1, p = 0.45, s = ElasticShift(a, p);
             // Maps 0..1 to -1..1, so the sign of y selects the half. At y = 0 the wave is -1 / a,
             // and both branches come to 0.5.
             const double y = 2.0 * x - 1.0;
             const double wave = std::sin((y - s) * 2.0 * kPi / p);
             return y < 0.0 ? -0.5 * a * pow(2.0, 10.0 * y) * wave
                            : 0.5 * a * pow(2.0, -10.0 * y) * wave + 1.0;
         }},
        {Ease::InBounce, "InBounce", [](double x) { return 1.0 - BounceOut(1.0 - x); }},
        {Ease::OutBounce, "OutBounce", [](double x) { return BounceOut(x); }},
        {Ease::InOutBounce, "InOutBounce",
         [](double x) {
             // The in curve squeezed into the first half, then the out curve in the second; both
             // give 0.5 at the middle because BounceOut(0) is 0.
             return x < 0.5 ? (1.0 - BounceOut(1.0 - 2.0 * x)) / 2.0
                            : (1.0 + BounceOut(2.0 * x - 1.0)) / 2.0;
         }},
    };
}

TEST(EasingTest, EveryStandardCurveMatchesItsClosedFormAtSamplePoints) {
    // The ends are left out on purpose: the closed form of InExpo gives 2^-10, about 0.001, at 0
    // instead of 0. The test of exact ends covers them.
    const float samples[] = {0.05f, 0.1f, 0.25f, 0.3f, 0.5f, 0.6f, 0.75f, 0.9f, 0.97f};
    for (const Formula& formula : Formulas()) {
        for (const float t : samples) {
            // The tolerance allows for float arithmetic measured against a reference in double.
            EXPECT_NEAR(Evaluate(formula.ease, t), formula.f(t), 2e-5)
                << formula.name << " at t = " << t;
        }
    }
}

TEST(EasingTest, PublishedValues) {
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutBounce, 0.5f), 0.765625f);
    // By hand: 2.70158 * 0.125 - 1.70158 * 0.25 = 0.3376975 - 0.425395 = -0.0876975.
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f), -0.0876975f, 1e-6);
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutCubic, 0.25f), 0.0625f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutSine, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuart, 0.5f), 0.0625f);
}

TEST(EasingTest, EveryStandardCurveStartsAndEndsExactly) {
    // Pairs of overshoot and period. For the elastic curves the first number is the amplitude, so
    // 0.5 and 3.0 take it below and above 1.
    const float parameters[][2] = {{kDefaultOvershoot, 0.0f}, {0.5f, 0.0f}, {3.0f, 0.2f}};
    for (const Formula& formula : Formulas()) {
        for (const auto& [overshoot, period] : parameters) {
            // Compared for equality and not within a tolerance: a value that finishes an animation
            // must land on its target, even for curves whose formula just comes close to it.
            EXPECT_EQ(Evaluate(formula.ease, 0.0f, overshoot, period), 0.0f) << formula.name;
            EXPECT_EQ(Evaluate(formula.ease, 1.0f, overshoot, period), 1.0f) << formula.name;
            // Times outside 0..1 are clamped.
            EXPECT_EQ(Evaluate(formula.ease, -0.5f, overshoot, period), 0.0f) << formula.name;
            EXPECT_EQ(Evaluate(formula.ease, 1.5f, overshoot, period), 1.0f) << formula.name;
        }
    }
}

// InBack is (s + 1) * x^3 - s * x^2 for an overshoot s. At 0.3 the default gives about -0.08 and s
// = 4 gives 0.135 - 0.36 = -0.225. OutBack at 0.7 passes its target by the same 0.08.
TEST(EasingTest, BackOvershootIsAdjustable) {
    // With no overshoot the back curve is a plain cubic.
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125, 1e-6);
    // A larger overshoot dips further below the start.
    EXPECT_LT(Evaluate(Ease::InBack, 0.3f, 4.0f), Evaluate(Ease::InBack, 0.3f));
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);
}

TEST(EasingTest, ElasticBelowUnitAmplitudeIsTheClassicCurve) {
    // With amplitude below 1 the curve is Penner's original one with a quarter-period shift:
    // 2^(-10x) * sin((10x - 0.75) * 2pi/3) + 1.
    for (const double x : {0.1, 0.2, 0.35, 0.5, 0.8}) {
        // The same wave as amplitude 1 with period 0.3: a quarter period is 0.075, or 0.75 once x
        // is multiplied by 10. The amplitude passed in, 0.5, does not appear in the result.
        const double expected =
            std::pow(2.0, -10.0 * x) * std::sin((x * 10.0 - 0.75) * 2.0 * kPi / 3.0) + 1.0;
        EXPECT_NEAR(Evaluate(Ease::OutElastic, static_cast<float>(x), 0.5f), expected, 2e-5) << x;
    }
    // A custom period changes the wave.
    EXPECT_NE(Evaluate(Ease::OutElastic, 0.2f, 1.0f, 0.5f), Evaluate(Ease::OutElastic, 0.2f, 1.0f));
}

TEST(EasingTest, FlashWithOneStrokeIsTheMatchingQuadraticCurve) {
    // Pairs a flash ease with the plain curve it must equal when it has a single stroke.
    const struct {
        Ease flash;
        Ease plain;
    } pairs[] = {{Ease::Flash, Ease::Linear},
                 {Ease::InFlash, Ease::InQuad},
                 {Ease::OutFlash, Ease::OutQuad},
                 {Ease::InOutFlash, Ease::InOutQuad}};
    for (const auto& pair : pairs) {
        for (const float t : {0.0f, 0.2f, 0.5f, 0.7f, 1.0f}) {
            // For the flash eases the overshoot argument is the number of strokes and the period
            // argument the power; a power of 0 leaves the strokes at full height.
            EXPECT_NEAR(Evaluate(pair.flash, t, 1.0f, 0.0f), Evaluate(pair.plain, t), 1e-6)
                << static_cast<int>(pair.flash) << " at " << t;
        }
    }
}

TEST(EasingTest, FlashCountDecidesWhereTheCurveEnds) {
    // Two strokes: up to 1 at the middle and back down to 0.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.25f, 2.0f, 0.0f), 0.5f, 1e-6);
    // With two strokes one stroke lasts half the time, so this is the end of the first.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, 2.0f, 0.0f), 1.0f, 1e-6);
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.75f, 2.0f, 0.0f), 0.5f, 1e-6);
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f, 2.0f, 0.0f), 0.0f, 1e-6);
    // Three strokes: up, down, up again.
    EXPECT_NEAR(Evaluate(Ease::InFlash, 2.0f / 3.0f, 3.0f, 0.0f), 0.0f, 1e-5);
    // An odd number of strokes ends at 1, while the two strokes above end at 0.
    EXPECT_NEAR(Evaluate(Ease::InFlash, 1.0f, 3.0f, 0.0f), 1.0f, 1e-6);
    EXPECT_EQ(Evaluate(Ease::OutFlash, 0.0f, 3.0f, 0.0f), 0.0f);
}

TEST(EasingTest, FlashPowerFadesLaterOrEarlierStrokes) {
    // Four strokes peak at 0.25 and 0.75.
    const float fadingFirst = Evaluate(Ease::Flash, 0.25f, 4.0f, 1.0f);
    // One of four strokes lasts 0.25, so the peaks are the ends of the first and third. A positive
    // power lowers the later peak, a negative one the earlier.
    const float fadingLast = Evaluate(Ease::Flash, 0.75f, 4.0f, 1.0f);
    EXPECT_GT(fadingFirst, fadingLast);
    const float growingFirst = Evaluate(Ease::Flash, 0.25f, 4.0f, -1.0f);
    const float growingLast = Evaluate(Ease::Flash, 0.75f, 4.0f, -1.0f);
    EXPECT_LT(growingFirst, growingLast);
    // Constant power keeps every peak at 1.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.75f, 4.0f, 0.0f), 1.0f, 1e-6);
}

// ---- AnimationCurve ----

TEST(AnimationCurveTest, LinearCurveInterpolatesAndHoldsItsEnds) {
    // The arguments are start time, start value, end time, end value. The slope is 10 / 2 = 5 per
    // unit of time, so time 1.5 gives 10 + 2.5.
    const AnimationCurve curve = AnimationCurve::Linear(1.0f, 10.0f, 3.0f, 20.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 15.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 12.5f);
    // Times before the first key or after the last take the value of that key; the line is not
    // extended.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 10.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(5.0f), 20.0f);
    EXPECT_FLOAT_EQ(curve.StartTime(), 1.0f);
    EXPECT_FLOAT_EQ(curve.EndTime(), 3.0f);
}

TEST(AnimationCurveTest, HermiteSegmentsUseTangentsScaledByTheSegmentLength) {
    // p(s) = h00 v0 + h10 m0 + h01 v1 + h11 m1 with m = tangent * segment length.
    const auto hermite = [](double s, double v0, double m0, double v1, double m1) {
        const double s2 = s * s;
        const double s3 = s2 * s;
        return (2 * s3 - 3 * s2 + 1) * v0 + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * v1 +
               (s3 - s2) * m1;
    };
    // A key lists time, value, incoming tangent and outgoing tangent. The segment uses the
    // outgoing 2 of the left key and the incoming -1 of the right one, both multiplied by its
    // length of 2.
    const AnimationCurve curve{{0.0f, 0.0f, 0.0f, 2.0f}, {2.0f, 1.0f, -1.0f, 0.0f}};
    for (const double time : {0.2, 0.5, 1.0, 1.7}) {
        EXPECT_NEAR(curve.Evaluate(static_cast<float>(time)),
                    hermite(time / 2.0, 0.0, 2.0 * 2.0, 1.0, -1.0 * 2.0), 1e-5)
            << time;
    }
    // Halfway the weights are 0.5 for the values, 0.125 and -0.125 for the tangents: 0.5 * 1 +
    // 0.125 * 4 + 0.125 * 2 = 1.25.
    EXPECT_NEAR(curve.Evaluate(1.0f), 1.25, 1e-6);
    // Flat tangents give the smooth step 3s^2 - 2s^3.
    const AnimationCurve smooth = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    // 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625, 1e-6);
}

TEST(AnimationCurveTest, InfiniteTangentHoldsTheLeftValue) {
    const float step = std::numeric_limits<float>::infinity();
    // The Hermite formula would yield infinity or NaN from such a tangent, so the segment must be
    // recognised as a step. The jump comes exactly at the right key, whose own value applies
    // there.
    const AnimationCurve curve{{0.0f, 1.0f, 0.0f, step}, {1.0f, 5.0f, 0.0f, 0.0f}};
    EXPECT_FLOAT_EQ(curve.Evaluate(0.99f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurveTest, KeysStayInTimeOrder) {
    AnimationCurve curve;
    // A curve without keys evaluates to 0, and with a single key it has that key's value at
    // earlier times too.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.0f);
    curve.AddKey({2.0f, 4.0f});
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 4.0f);
    // Added after the key at time 2 but belonging before it; finding the segment for a time relies
    // on sorted keys.
    curve.AddKey({0.0f, 0.0f});
    curve.AddKey({1.0f, 1.0f});
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_FLOAT_EQ(curve.Keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(curve.Keys()[1].time, 1.0f);
    EXPECT_FLOAT_EQ(curve.Keys()[2].time, 2.0f);
    // Keys given out of order to the constructor are sorted too.
    const AnimationCurve unsorted{{1.0f, 10.0f}, {0.0f, 0.0f}};
    EXPECT_FLOAT_EQ(unsorted.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(unsorted.Evaluate(1.0f), 10.0f);
}

TEST(AnimationCurveTest, LinearPointsMakeStraightSegments) {
    // The slope changes from 2 to -1 at the middle key, so its incoming and outgoing tangents must
    // differ for both sides to stay straight.
    const AnimationCurve curve = AnimationCurve::Linear({{0.0f, 0.0f}, {1.0f, 2.0f}, {3.0f, 0.0f}});
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.5f), 0.5f);
}

TEST(EasingTest, CurveEaseIsStretchedOverTheNormalisedTime) {
    // The keys run from time 1 to 3, so a normalised t is looked up at 1 + 2t: 0.25 reads time 1.5
    // and gives 0.5, and 0.5 reads the peak at time 2.
    const auto curve = std::make_shared<const AnimationCurve>(
        AnimationCurve::Linear({{1.0f, 0.0f}, {2.0f, 1.0f}, {3.0f, 0.0f}}));
    const Easing easing(curve);
    EXPECT_FLOAT_EQ(easing.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(easing.Evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(easing.Evaluate(0.5f), 1.0f);
    // Unlike the standard eases, a curve of one's own may end somewhere other than 1.
    EXPECT_FLOAT_EQ(easing.Evaluate(1.0f), 0.0f);
    // Without a curve it is linear; by default it is the standard OutQuad.
    EXPECT_FLOAT_EQ(Easing(std::shared_ptr<const AnimationCurve>()).Evaluate(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Easing().Evaluate(0.5f), 0.75f);
}

}  // namespace
}  // namespace carlot::platform
