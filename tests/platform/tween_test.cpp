/*
 * Steps a tween manager by hand and checks the values it writes and the callbacks it makes. Tests
 * build tweens from a getter, a setter, an end value and a duration, nearly always on local
 * variables, then feed in frame times and compare values, callback logs and the manager's count of
 * live tweens. They cover starting, easing, delays and loops, then killing and completing, tweens
 * tied to an owner's life, calls back into the manager from callbacks, sequences, and finally
 * punch and shake. Most tweens are linear and most frame times simple fractions, so expected
 * values can be worked out by hand. The setters hold references to locals, so a manager must not
 * be updated once those are gone.
 */
#include "platform/tween.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/log.h"
#include "platform/object.h"

namespace carlot::platform {
namespace {

// A manager stepped with the same scaled and unscaled frame time, and a recorder of callbacks.
class TweenTest : public ::testing::Test {
protected:
    void Advance(float deltaTime, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            tweens.Update(deltaTime, deltaTime);
        }
    }
    // A linear tween of `value` to `end`.
    TweenHandle Linear(float& value, float end, float duration) {
        return tweens
            .To<float>([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    // Captures the text by value, because the parameter is gone by the time the callback runs.
    TweenCallback Note(std::string text) {
        return [this, text] { log.push_back(text); };
    }

    TweenManager tweens{7};
    std::vector<std::string> log;
};

// Something a tween can belong to; its setter and callbacks write into it.
struct Owner : Object {
    float value = 0.0f;
    int callbacks = 0;
};

TEST_F(TweenTest, MovesFromTheStartReadAtStartUpToExactlyTheEnd) {
    float x = 0.3f;
    TweenHandle tween = Linear(x, 0.7f, 1.0f);
    // The start is read when the tween starts, not when it is made.
    x = 2.0f;
    // A frame of zero length is enough to start the tween and read x, so later changes to the
    // start no longer matter.
    Advance(0.0f);
    EXPECT_EQ(x, 2.0f);
    Advance(0.25f);
    // A quarter of the way from 2.0 to 0.7 is 2.0 - 1.3 * 0.25 = 1.675.
    EXPECT_NEAR(x, 2.0f + (0.7f - 2.0f) * 0.25f, 1e-6);
    Advance(0.5f);
    EXPECT_NEAR(x, 2.0f + (0.7f - 2.0f) * 0.75f, 1e-6);
    EXPECT_TRUE(tween.IsActive());
    Advance(0.5f);
    // The frames add up to 1.25 s, more than the duration. The setter still gets the end value
    // itself, so exact equality holds.
    EXPECT_EQ(x, 0.7f);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float x = 0.0f;
    tweens.To<float>([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f);
    Advance(0.5f);
    // Out-quad is 1 - (1 - t)^2, which at t = 0.5 gives 0.75 of the way to 10.
    EXPECT_FLOAT_EQ(x, 7.5f);
}

TEST_F(TweenTest, CallbacksComeInLifeOrder) {
    float x = 0.0f;
    Linear(x, 1.0f, 1.0f)
        .SetLoops(2)
        .OnStart(Note("start"))
        .OnUpdate(Note("update"))
        .OnStepComplete(Note("step"))
        .OnComplete(Note("complete"))
        .OnKill(Note("kill"));
    // The frames stand at 0.75, 1.5 and 2.25 s over two cycles of 1 s. The second frame crosses a
    // border, so it reports the step and then updates inside the new cycle. The third ends the
    // tween, so the final value comes first, then step, complete and kill.
    Advance(0.75f, 3);
    // The last frame ends the second cycle: its update comes before the final step complete.
    const std::vector<std::string> expected = {"start",  "update", "step",     "update",
                                               "update", "step",   "complete", "kill"};
    EXPECT_EQ(log, expected);
}

TEST_F(TweenTest, DelayPostponesStartUpAndCarriesItsRest) {
    float x = 0.0f;
    Linear(x, 10.0f, 1.0f).SetDelay(0.5f).OnStart(Note("start"));
    Advance(0.25f);
    EXPECT_TRUE(log.empty());
    x = 4.0f;  // changed during the delay: becomes the start
    // The total is now 0.75 s, which is 0.25 s past the delay. That remainder counts at once: a
    // quarter of the way from 4 to 10.
    Advance(0.5f);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    EXPECT_FLOAT_EQ(x, 4.0f + 6.0f * 0.25f);
    Advance(0.75f);
    EXPECT_EQ(x, 10.0f);
}

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    std::vector<float> expected;  // value after each step of 0.75 s (0 -> 10 over 1 s)
    int stepCompletes;
    bool activeAtEnd;
};

TEST_F(TweenTest, LoopTypesAndCounts) {
    // The steps stand at 0.75, 1.5, 2.25, 3.0 and 3.75 s. Restart at 1.5 is halfway through cycle
    // 2, so 5. Yoyo at 2.25 is a quarter into its third, forward cycle, so 2.5. Incremental adds
    // 10 for each finished cycle, so 1.5 gives 15.
    const LoopCase cases[] = {
        {"restart x3", LoopType::Restart, 3, {7.5f, 5.0f, 2.5f, 10.0f, 10.0f}, 3, false},
        {"yoyo x3", LoopType::Yoyo, 3, {7.5f, 5.0f, 2.5f, 10.0f, 10.0f}, 3, false},
        {"yoyo x2 ends at start", LoopType::Yoyo, 2, {7.5f, 5.0f, 0.0f, 0.0f, 0.0f}, 2, false},
        {"incremental x3", LoopType::Incremental, 3, {7.5f, 15.0f, 22.5f, 30.0f, 30.0f}, 3, false},
        {"endless restart", LoopType::Restart, -1, {7.5f, 5.0f, 2.5f, 0.0f, 7.5f}, 3, true},
        {"endless yoyo", LoopType::Yoyo, -1, {7.5f, 5.0f, 2.5f, 10.0f, 2.5f}, 3, true},
        {"endless incremental",
         LoopType::Incremental,
         -1,
         {7.5f, 15.0f, 22.5f, 30.0f, 37.5f},
         3,
         true},
    };
    for (const LoopCase& c : cases) {
        // Each case gets its own manager, so that the endless tweens of later rows do not keep
        // writing to variables of a finished pass.
        TweenManager manager(1);
        float x = 0.0f;
        int steps = 0;
        TweenHandle tween =
            manager.To<float>([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f)
                .SetEase(Ease::Linear)
                .SetLoops(c.loops, c.type)
                .OnStepComplete([&] { ++steps; });
        for (size_t i = 0; i < c.expected.size(); ++i) {
            manager.Update(0.75f, 0.75f);
            EXPECT_NEAR(x, c.expected[i], 1e-5) << c.name << " step " << i;
        }
        EXPECT_EQ(steps, c.stepCompletes) << c.name;
        EXPECT_EQ(tween.IsActive(), c.activeAtEnd) << c.name;
    }
}

TEST_F(TweenTest, LeftoverTimeCarriesAcrossLoopsWithoutDrift) {
    float x = 0.0f;
    Linear(x, 10.0f, 1.0f).SetLoops(-1);
    // Frame times that never land on a cycle border: the position always follows the total.
    double total = 0.0;
    for (int frame = 0; frame < 200; ++frame) {
        const float dt = frame % 3 == 0 ? 0.3f : 0.07f;
        Advance(dt);
        total += static_cast<double>(dt);
        // The part of the total after the decimal point is the place within the current cycle: a
        // total of 1.18 s gives 1.8. If leftover time were dropped at each border, the error would
        // grow with every cycle and soon pass the tolerance.
        const double expected = 10.0 * (total - std::floor(total));
        ASSERT_NEAR(x, expected, 1e-3) << "frame " << frame;
    }
}

TEST_F(TweenTest, NextSequenceElementStartsExactlyOnTime) {
    float a = 0.0f;
    float b = 0.0f;
    Sequence sequence = tweens.CreateSequence();
    sequence.Append(Linear(a, 1.0f, 0.5f)).Append(Linear(b, 1.0f, 0.5f));
    Advance(0.75f);
    EXPECT_EQ(a, 1.0f);
    // The first tween uses 0.5 s of the frame and the other 0.25 s goes to the second, which is
    // half of its duration.
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
    float x = 5.0f;
    Linear(x, 3.0f, 1.0f).SetRelative();
    glm::vec3 position(1.0f, 2.0f, 3.0f);
    tweens
        .To<glm::vec3>([&] { return position; }, [&](glm::vec3 v) { position = v; },
                       glm::vec3(0.0f, 0.0f, -3.0f), 1.0f)
        .SetRelative();
    float y = 0.0f;
    // This form is given its start, 2, instead of reading it. Relative then turns the end of 3
    // into 2 + 3 = 5.
    tweens.ToValue(2.0f, 3.0f, 1.0f, [&](float v) { y = v; }).SetRelative();
    Advance(1.0f);
    EXPECT_EQ(x, 8.0f);
    EXPECT_EQ(position, glm::vec3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(y, 5.0f);
}

TEST_F(TweenTest, ValueTypesBlendAndLandExactly) {
    glm::vec2 size(0.0f);
    tweens.ToValue(glm::vec2(0.0f), glm::vec2(2.0f, 4.0f), 1.0f, [&](glm::vec2 v) { size = v; })
        .SetEase(Ease::Linear);
    glm::vec4 colour(1.0f, 0.0f, 0.0f, 1.0f);
    tweens
        .To<glm::vec4>([&] { return colour; }, [&](glm::vec4 v) { colour = v; },
                       glm::vec4(0.0f, 0.0f, 1.0f, 0.0f), 1.0f)
        .SetEase(Ease::Linear);
    const glm::quat start(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::quat end = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    glm::quat rotation = start;
    tweens.To<glm::quat>([&] { return rotation; }, [&](glm::quat q) { rotation = q; }, end, 1.0f)
        .SetEase(Ease::Linear);
    float number = 0.0f;
    // The form without a getter takes the setter first, then the start and end values.
    tweens.To([&](float v) { number = v; }, 10.0f, 20.0f, 1.0f).SetEase(Ease::Linear);

    Advance(0.5f);
    EXPECT_EQ(size, glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(colour, glm::vec4(0.5f, 0.0f, 0.5f, 0.5f));
    // Rotations turn at an even rate about a fixed axis, so half the time gives half of the 90
    // degrees while the axis stays the same.
    EXPECT_NEAR(glm::degrees(glm::angle(rotation)), 45.0f, 1e-3);
    EXPECT_NEAR(glm::dot(glm::axis(rotation), glm::vec3(0.0f, 1.0f, 0.0f)), 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(number, 15.0f);
    Advance(0.5f);
    EXPECT_EQ(size, glm::vec2(2.0f, 4.0f));
    EXPECT_EQ(colour, glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
    // Exact equality shows that the last update passes on the end value itself and not a blend
    // that comes close to it.
    EXPECT_EQ(rotation, end);
    EXPECT_EQ(number, 20.0f);
}

TEST_F(TweenTest, IncrementalRotationKeepsTurning) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    tweens
        .To<glm::quat>([&] { return rotation; }, [&](glm::quat q) { rotation = q; },
                       glm::angleAxis(glm::radians(30.0f), up), 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Incremental);
    Advance(1.5f);
    const glm::quat expected = glm::angleAxis(glm::radians(45.0f), up);
    // Each cycle adds another 30 degrees: one full cycle plus half of the next is 45. The absolute
    // value is taken because a quaternion and its negative describe the same rotation, so a dot
    // product of 1 or -1 is a match.
    EXPECT_NEAR(std::abs(glm::dot(rotation, expected)), 1.0f, 1e-5);
    Advance(1.5f);
    EXPECT_NEAR(std::abs(glm::dot(rotation, glm::angleAxis(glm::radians(90.0f), up))), 1.0f, 1e-5);
}

TEST_F(TweenTest, CurveEaseShapesTheProgress) {
    float x = 0.0f;
    // The curve is read by progress from 0 to 1, not by seconds. In this 2 s tween 0.5 s is
    // progress 0.25, which the curve maps to 0.5. From 1 s on the curve stays at 1, so the value
    // rests on its end while the tween still runs.
    const AnimationCurve rise = AnimationCurve::Linear({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}});
    Linear(x, 10.0f, 2.0f).SetEase(rise);
    Advance(0.5f);
    EXPECT_FLOAT_EQ(x, 5.0f);
    Advance(0.5f);
    EXPECT_FLOAT_EQ(x, 10.0f);
    Advance(0.5f);
    EXPECT_FLOAT_EQ(x, 10.0f);
}

// ---- Kill, complete, handles ----

TEST_F(TweenTest, KillWithoutCompleteLeavesTheValueAndSkipsOnComplete) {
    float x = 0.0f;
    TweenHandle tween = Linear(x, 10.0f, 1.0f).OnComplete(Note("complete")).OnKill(Note("kill"));
    Advance(0.25f);
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
    // Killing keeps the value reached at the last update, a quarter of the way, and does not put
    // the start back.
    EXPECT_FLOAT_EQ(x, 2.5f);
    Advance(1.0f);
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_EQ(log, std::vector<std::string>{"kill"});
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndFirst) {
    float x = 0.0f;
    TweenHandle tween = Linear(x, 10.0f, 1.0f)
                            .SetLoops(3)
                            .OnStepComplete(Note("step"))
                            .OnComplete(Note("complete"))
                            .OnKill(Note("kill"));
    Advance(0.25f);
    tween.Kill(true);
    EXPECT_EQ(x, 10.0f);
    // None of the three cycles had ended at 0.25 s, so completing reports a step for each of them
    // before the single complete and kill.
    const std::vector<std::string> expected = {"step", "step", "step", "complete", "kill"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, CompletingAnEndlessTweenEndsItsCurrentCycle) {
    float x = 0.0f;
    TweenHandle tween = Linear(x, 10.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    tween.OnComplete(Note("complete"));
    Advance(1.25f);  // on the way back in cycle 2
    EXPECT_FLOAT_EQ(x, 7.5f);
    tween.Complete();
    // Endless loops have no last cycle, so the current one is finished instead. Cycle 2 of a yoyo
    // runs backwards, and its end is the start value 0, not 10.
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(log, std::vector<std::string>{"complete"});
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, CompletingBeforeTheFirstUpdateStillReadsTheStart) {
    float x = 4.0f;
    std::vector<float> seen;
    TweenHandle tween = tweens.To<float>([&] { return x; },
                                         [&](float v) {
                                             x = v;
                                             seen.push_back(v);
                                         },
                                         10.0f, 1.0f);
    // Still inside its delay and never updated, the tween jumps straight to the end. The setter is
    // called once, with 10, and the start value is not written first.
    tween.SetDelay(2.0f).Kill(true);
    EXPECT_EQ(seen, std::vector<float>{10.0f});
}

TEST_F(TweenTest, DeadHandlesDoNothing) {
    // A handle that never had a tween accepts set-up calls and commands and ignores them,
    // including a whole chain, since each set-up call returns something that can be called again.
    TweenHandle empty;
    EXPECT_FALSE(empty.IsActive());
    EXPECT_FALSE(empty.IsPlaying());
    empty.SetEase(Ease::InBack).SetLoops(3).OnComplete(Note("never"));
    empty.Kill(true);
    empty.Complete();

    float x = 0.0f;
    TweenHandle tween = Linear(x, 1.0f, 0.5f);
    Advance(0.5f);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(static_cast<bool>(tween));
    // Set-up after the end changes nothing and starts nothing.
    tween.SetLoops(-1).OnComplete(Note("late")).Play();
    tween.Kill(true);
    Advance(1.0f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    float x = 0.0f;
    TweenHandle tween = Linear(x, 10.0f, 1.0f);
    Advance(0.25f);
    tween.Pause();
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    // A paused tween does not build up the 5 s: the next quarter second takes it from 2.5 to 5,
    // not to the end.
    Advance(5.0f);
    EXPECT_FLOAT_EQ(x, 2.5f);
    tween.Play();
    Advance(0.25f);
    EXPECT_FLOAT_EQ(x, 5.0f);
}

TEST_F(TweenTest, ZeroDurationSetsTheEndOnItsFirstUpdate) {
    float x = 1.0f;
    // Endless cycles of zero length would never use up any time, so the loop count is ignored and
    // the tween completes on its first update, even one of zero length.
    TweenHandle tween = Linear(x, 3.0f, 0.0f).SetLoops(-1).OnComplete(Note("complete"));
    Advance(0.0f);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(log, std::vector<std::string>{"complete"});
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, KillByIdAndByOwner) {
    Owner first;
    Owner second;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    Linear(a, 1.0f, 1.0f).SetId("scale").SetLink(first.Life()).OnKill(Note("a"));
    Linear(b, 1.0f, 1.0f).SetLink(second.Life()).OnKill(Note("b"));
    Linear(c, 1.0f, 1.0f).SetId("scale").OnKill(Note("c"));
    EXPECT_EQ(tweens.KillAll(first.Life()), 1);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    // Two tweens were given this id, but the first was already killed through its owner, so 1 is
    // returned. The true argument also completes the tween, which is why c stands at its end while
    // a stayed at 0.
    EXPECT_EQ(tweens.KillById("scale", true), 1);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(tweens.KillById(""), 0);
    EXPECT_EQ(tweens.KillAll(LifeToken()), 0);
    Advance(0.5f);
    EXPECT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_EQ(tweens.Count(), 1);
    EXPECT_EQ(tweens.KillAll(), 1);
    EXPECT_EQ(tweens.Count(), 0);
}

// ---- Owners ----

TEST_F(TweenTest, ExpiredOwnerEndsItsTweensWithoutAnyCallback) {
    auto owner = std::make_unique<Owner>();
    Owner* raw = owner.get();
    TweenHandle tween = tweens
                            .To<float>([raw] { return raw->value; },
                                       [raw](float v) { raw->value = v; }, 10.0f, 1.0f)
                            .SetLink(raw->Life())
                            .OnUpdate([raw] { ++raw->callbacks; })
                            .OnComplete([raw] { ++raw->callbacks; })
                            .OnKill([raw] { ++raw->callbacks; });
    Advance(0.25f);
    EXPECT_EQ(raw->callbacks, 1);
    owner.reset();  // the setter and callbacks would now write into freed memory
    EXPECT_FALSE(tween.IsActive());
    Advance(0.25f);
    // Completing would normally call the setter and the callbacks, and all of them use the dead
    // owner. The request has to do nothing.
    tween.Kill(true);
    EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweenTest, OwnerDestroyedByItsOwnCallbackGetsNoFurtherCalls) {
    auto owner = std::make_unique<Owner>();
    Owner* raw = owner.get();
    int afterwards = 0;
    tweens.To<float>([raw] { return raw->value; }, [raw](float v) { raw->value = v; }, 1.0f, 1.0f)
        .SetLoops(5)
        .SetLink(raw->Life())
        .OnStepComplete([&owner] { owner.reset(); })
        .OnUpdate([raw, &afterwards, &owner] {
            // Counts a forbidden call before touching the owner, so that the test can name the
            // failure.
            if (owner == nullptr) {
                ++afterwards;
            }
            ++raw->callbacks;
        });
    // One frame crosses three cycle ends: the owner dies at the first; nothing runs after it.
    Advance(3.5f);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(afterwards, 0);
    EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweenTest, OwnerOfASequenceProtectsItsNestedTweens) {
    auto owner = std::make_unique<Owner>();
    Owner* raw = owner.get();
    Sequence sequence = tweens.CreateSequence();
    TweenHandle inner = tweens.To<float>([raw] { return raw->value; },
                                         [raw](float v) { raw->value = v; }, 1.0f, 1.0f);
    inner.OnKill([raw] { ++raw->callbacks; });
    sequence.Append(inner).AppendCallback([raw] { ++raw->callbacks; });
    // Only the sequence is linked. The inner tween has no link of its own, yet it has to stop
    // being active as soon as the sequence's owner is gone.
    sequence.SetLink(raw->Life()).SetLoops(-1);
    Advance(0.5f);
    EXPECT_TRUE(inner.IsActive());
    owner.reset();
    EXPECT_FALSE(inner.IsActive());
    EXPECT_FALSE(sequence.IsActive());
    Advance(1.0f);
    EXPECT_EQ(tweens.Count(), 0);
}

// ---- Update order ----

TEST_F(TweenTest, TweensCreatedDuringAnUpdateStartWithTheNextOne) {
    float first = 0.0f;
    float second = 0.0f;
    Linear(first, 1.0f, 0.5f).OnComplete([&] { Linear(second, 1.0f, 1.0f); });
    Advance(0.5f);
    EXPECT_EQ(first, 1.0f);
    // The new tween already counts as live but receives nothing from the frame that created it,
    // not even the time left over. Its first quarter second comes with the next update.
    EXPECT_EQ(second, 0.0f);
    EXPECT_EQ(tweens.Count(), 1);
    Advance(0.25f);
    EXPECT_FLOAT_EQ(second, 0.25f);
}

TEST_F(TweenTest, TweensRunInCreationOrder) {
    float x = 0.0f;
    tweens.ToValue(0.0f, 1.0f, 1.0f, [&](float v) { x = v; }).SetEase(Ease::Linear);
    tweens.ToValue(5.0f, 6.0f, 1.0f, [&](float v) { x = v; }).SetEase(Ease::Linear);
    Advance(0.5f);
    // Both tweens write to x in the same frame and the one made later runs last, so its 5.5
    // replaces the 0.5.
    EXPECT_FLOAT_EQ(x, 5.5f);
}

TEST_F(TweenTest, UnscaledTweensFollowTheRealFrameTime) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    Linear(scaled, 1.0f, 1.0f);
    Linear(unscaled, 1.0f, 1.0f).SetUpdate(true);
    // The first argument is scaled game time and the second real time. SetUpdate(true) makes a
    // tween follow the second, so it goes on while the game stands still.
    tweens.Update(0.0f, 0.5f);  // game paused
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    tweens.Update(0.25f, 0.0f);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsDelay) {
    int calls = 0;
    TweenHandle call = tweens.DelayedCall(0.3f, [&] { ++calls; });
    // Adds 10 instead of 1, so that the total shows which of the two calls has run. This one waits
    // on real time and so ignores the first two updates, whose real time is zero.
    tweens.DelayedCall(0.3f, [&] { calls += 10; }).SetUpdate(true);
    tweens.Update(0.25f, 0.0f);
    EXPECT_EQ(calls, 0);
    tweens.Update(0.25f, 0.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(call.IsActive());
    tweens.Update(0.0f, 0.5f);
    EXPECT_EQ(calls, 11);
    Advance(1.0f);
    EXPECT_EQ(calls, 11);
}

// ---- Re-entrant calls from callbacks ----

TEST_F(TweenTest, KillWithCompleteFromOwnUpdateLandsOnTheEndOnce) {
    float x = 0.0f;
    // Declared before it is assigned because the update callback captures it by reference and
    // calls Kill on it.
    TweenHandle tween;
    int completes = 0;
    tween = Linear(x, 10.0f, 1.0f).SetLoops(2).OnComplete([&] { ++completes; });
    tween.OnUpdate([&] {
        // The first update brings x to 2.5, which meets the condition. The activity check keeps
        // the callback from killing a second time should it be called again while the tween is
        // ending.
        if (x > 1.0f && tween.IsActive()) {
            tween.Kill(true);
        }
    });
    Advance(0.25f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(completes, 1);
    Advance(0.25f);
    EXPECT_EQ(x, 10.0f);
}

TEST_F(TweenTest, CallbackMayReplaceItself) {
    float x = 0.0f;
    TweenHandle tween = Linear(x, 1.0f, 1.0f);
    // Big captures so the function objects live on the heap: replacing the running one must not
    // free it while it runs.
    const std::string tag(64, 'a');
    // Copies the tag into the closure while capturing the rest by reference. The last line reads
    // that copy after the callback has been replaced.
    tween.OnUpdate([&, tag] {
        log.push_back("first" + tag.substr(0, 1));
        tween.OnUpdate([&, tag] { log.push_back("second" + tag.substr(0, 1)); });
        log.push_back("still" + tag.substr(0, 1));  // reads this lambda's own capture
    });
    Advance(0.25f, 3);
    // The replacement takes over from the next update, not within the current one: frame 1 logs
    // "firsta" and "stilla", frames 2 and 3 log "seconda".
    const std::vector<std::string> expected = {"firsta", "stilla", "seconda", "seconda"};
    EXPECT_EQ(log, expected);
}

// ---- Sequences ----

TEST_F(TweenTest, SequencePlaysAppendedTweensOneAfterAnother) {
    float x = 0.0f;
    Sequence sequence = tweens.CreateSequence();
    // Both tweens use the same variable. The second reads its start only when its turn comes, so
    // it runs from 10 back to 0. Read while the sequence was being built, the start would have
    // been 0 and nothing would move.
    sequence.Append(Linear(x, 10.0f, 1.0f)).Append(Linear(x, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.0f);
    // One frame past the first tween: the second starts from where the first ended.
    Advance(1.5f);
    EXPECT_FLOAT_EQ(x, 5.0f);
    Advance(0.5f);
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenTest, SequenceInsertJoinAndIntervalsPlaceElementsInTime) {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    Sequence sequence = tweens.CreateSequence();
    // Before the leading pause, a runs 0 to 1 and b joins it at 0, ending at 0.5. The interval
    // fills 1 to 1.5, c runs 1.5 to 2.5, and d runs 0.25 to 0.75. The prepended second moves all
    // of them back, which makes 3.5 in total.
    sequence.Append(Linear(a, 1.0f, 1.0f))
        .Join(Linear(b, 1.0f, 0.5f))
        .AppendInterval(0.5f)
        .Append(Linear(c, 1.0f, 1.0f))
        .Insert(0.25f, Linear(d, 1.0f, 0.5f))
        .PrependInterval(1.0f);
    EXPECT_FLOAT_EQ(sequence.Duration(), 3.5f);
    Advance(1.5f);  // 0.5 into the timeline after the leading pause
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_FLOAT_EQ(d, 0.5f);
    EXPECT_EQ(c, 0.0f);
    Advance(1.5f);  // 2.0 into the timeline: c started at 1.5
    EXPECT_FLOAT_EQ(c, 0.5f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(d, 1.0f);
}

TEST_F(TweenTest, SequenceCallbacksRunInTimeOrderEvenInOneBigStep) {
    float x = 0.0f;
    Sequence sequence = tweens.CreateSequence();
    sequence.AppendCallback(Note("begin"))
        .Append(Linear(x, 1.0f, 1.0f).OnComplete(Note("tween done")))
        .AppendCallback(Note("end"))
        .InsertCallback(0.5f, Note("middle"))
        .OnComplete(Note("sequence done"));
    Advance(5.0f);
    // The inserted callback runs at its place in time although it was added last. At 1.0 s the
    // tween's own completion comes before the callback appended behind it.
    const std::vector<std::string> expected = {"begin", "middle", "tween done", "end",
                                               "sequence done"};
    EXPECT_EQ(log, expected);
}

TEST_F(TweenTest, RestartingSequenceReplaysFromItsStart) {
    float x = 0.0f;
    Sequence sequence = tweens.CreateSequence();
    sequence.AppendCallback(Note("begin"))
        .Append(Linear(x, 10.0f, 1.0f))
        .Append(Linear(x, 20.0f, 1.0f))
        .SetLoops(2)
        .OnStepComplete(Note("cycle"));
    Advance(1.5f);
    EXPECT_FLOAT_EQ(x, 15.0f);
    Advance(1.0f);  // 0.5 into the second cycle: back on the first tween
    // In the second cycle the first tween starts from 0 again. Had it read x afresh, it would have
    // gone from 20 towards 10 and stood at 15 here.
    EXPECT_FLOAT_EQ(x, 5.0f);
    Advance(2.0f);
    EXPECT_EQ(x, 20.0f);
    const std::vector<std::string> expected = {"begin", "cycle", "begin", "cycle"};
    EXPECT_EQ(log, expected);
}

TEST_F(TweenTest, YoyoSequencePlaysBackwards) {
    float x = 0.0f;
    Sequence sequence = tweens.CreateSequence();
    sequence.Append(Linear(x, 10.0f, 1.0f))
        .Append(Linear(x, 20.0f, 1.0f))
        .InsertCallback(1.0f, Note("middle"))
        .SetLoops(2, LoopType::Yoyo);
    Advance(1.5f);
    EXPECT_FLOAT_EQ(x, 15.0f);
    Advance(1.0f);  // 0.5 back from the end
    EXPECT_FLOAT_EQ(x, 15.0f);
    Advance(1.0f);  // 1.5 back from the end
    EXPECT_FLOAT_EQ(x, 5.0f);
    Advance(1.0f);
    EXPECT_EQ(x, 0.0f);
    // Passed once forwards and once backwards.
    const std::vector<std::string> expected = {"middle", "middle"};
    EXPECT_EQ(log, expected);
}

TEST_F(TweenTest, SequenceEaseShapesTheWholeTimeline) {
    float x = 0.0f;
    Sequence sequence = tweens.CreateSequence();
    sequence.Append(Linear(x, 10.0f, 1.0f)).Append(Linear(x, 20.0f, 1.0f));
    sequence.SetEase(Ease::InOutSine);
    Advance(0.5f);
    // Sequence time 2 * InOutSine(0.25) falls inside the first tween.
    EXPECT_NEAR(x, 10.0f * 2.0f * Evaluate(Ease::InOutSine, 0.25f), 1e-4);
    Advance(1.0f);
    // At 1.5 s progress is 0.75, eased to about 0.854, which is timeline place 1.707. That lies
    // 0.707 into the second tween, so x is about 17.07.
    EXPECT_NEAR(x, 10.0f + 10.0f * (2.0f * Evaluate(Ease::InOutSine, 0.75f) - 1.0f), 1e-4);
}

TEST_F(TweenTest, NestedSequencesPlayInsideTheirParent) {
    float a = 0.0f, b = 0.0f;
    Sequence inner = tweens.CreateSequence();
    inner.Append(Linear(a, 1.0f, 0.5f)).Append(Linear(b, 1.0f, 0.5f));
    Sequence outer = tweens.CreateSequence();
    outer.AppendInterval(1.0f).Insert(0.5f, inner).OnComplete(Note("outer done"));
    // The inner sequence starts at 0.5 and lasts 1 s, so it reaches past the 1 s interval and sets
    // the total length.
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    EXPECT_EQ(tweens.Count(), 1);  // everything nested belongs to the outer one
    Advance(0.75f);
    // At 0.75 s the inner sequence is 0.25 s along, halfway through its first tween.
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(b, 0.0f);
    Advance(0.5f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    Advance(0.25f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(log, std::vector<std::string>{"outer done"});
    EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweenTest, NestedTweensKeepTheirOwnDelayAndLoops) {
    float x = 0.0f;
    float y = 0.0f;
    Sequence sequence = tweens.CreateSequence();
    sequence.Append(Linear(x, 10.0f, 0.5f).SetLoops(2))
        .Insert(0.0f, Linear(y, 1.0f, 0.5f).SetDelay(0.5f))
        .SetLoops(2, LoopType::Yoyo);
    // A nested tween's loops and delay count towards its length: x takes 2 * 0.5 s, and y takes
    // 0.5 s of delay plus 0.5 s of movement. Both end at 1.0.
    EXPECT_FLOAT_EQ(sequence.Duration(), 1.0f);
    const struct {
        float x;
        float y;
    } expected[] = {
        {5.0f, 0.0f},  // 0.25
        {5.0f, 0.5f},  // 0.75: second loop of x, y past its delay
        {5.0f, 0.5f},  // 1.25: going back, 0.75 again
        {5.0f, 0.0f},  // 1.75: 0.25, y back in its delay
        {0.0f, 0.0f},  // 2.25: clamped to the end, the start
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        // A first step of 0.25 s and then steps of 0.5 s sample the middle of each half second,
        // away from the borders where a loop or delay ends.
        Advance(i == 0 ? 0.25f : 0.5f);
        EXPECT_FLOAT_EQ(x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(y, expected[i].y) << i;
    }
}

TEST_F(TweenTest, CallbackCanKillItsSequence) {
    float a = 0.0f;
    float b = 0.0f;
    Sequence sequence = tweens.CreateSequence();
    sequence.Append(Linear(a, 1.0f, 1.0f))
        .AppendCallback([&] { sequence.Kill(); })
        .Append(Linear(b, 1.0f, 1.0f))
        .OnComplete(Note("complete"))
        .OnKill(Note("kill"));
    Advance(5.0f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(log, std::vector<std::string>{"kill"});
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenTest, KillingASequenceKillsItsTweens) {
    float x = 0.0f;
    TweenHandle inner = Linear(x, 10.0f, 1.0f).OnKill(Note("inner killed"));
    Sequence sequence = tweens.CreateSequence();
    sequence.Append(inner).OnKill(Note("sequence killed"));
    Advance(0.5f);
    // A nested tween is driven by its sequence: its own handle cannot stop it.
    inner.Kill();
    inner.Pause();
    Advance(0.25f);
    EXPECT_FLOAT_EQ(x, 7.5f);
    EXPECT_TRUE(inner.IsActive());
    sequence.Kill();
    EXPECT_FALSE(inner.IsActive());
    Advance(0.25f);
    EXPECT_FLOAT_EQ(x, 7.5f);
    // The sequence ends its elements before it reports its own kill, so the inner callback comes
    // first.
    const std::vector<std::string> expected = {"inner killed", "sequence killed"};
    EXPECT_EQ(log, expected);
}

TEST_F(TweenTest, KillWithCompleteRunsTheRestOfTheSequence) {
    float x = 0.0f;
    Sequence sequence = tweens.CreateSequence();
    sequence.Append(Linear(x, 10.0f, 1.0f))
        .AppendCallback(Note("callback"))
        .Append(Linear(x, 3.0f, 1.0f))
        .OnComplete(Note("complete"));
    Advance(0.5f);
    // Completing plays what is left instead of just setting final values: the pending callback
    // runs, and the second tween, which had not started, lands on 3.
    sequence.Kill(true);
    EXPECT_EQ(x, 3.0f);
    const std::vector<std::string> expected = {"callback", "complete"};
    EXPECT_EQ(log, expected);
}

TEST_F(TweenTest, SequenceRefusesLateAndUsedElements) {
    LogCapture capture(LogLevel::Warning);
    float a = 0.0f, b = 0.0f, c = 0.0f;
    TweenHandle running = Linear(a, 1.0f, 1.0f);
    Sequence sequence = tweens.CreateSequence();
    sequence.Append(Linear(b, 1.0f, 1.0f));
    Advance(0.25f);
    // `running` has been updated already, and the sequence has started.
    Sequence other = tweens.CreateSequence();
    other.Append(running);
    sequence.Append(Linear(c, 1.0f, 1.0f));
    // One warning for appending a tween that has already run, the other for appending to a
    // sequence that has already started.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
    EXPECT_FLOAT_EQ(sequence.Duration(), 1.0f);
    Advance(0.25f);
    EXPECT_FLOAT_EQ(a, 0.5f);  // still runs on its own
    // A refused tween is not lost: c goes on as an independent tween and advances with the
    // manager, while the sequence's length stays at 1.
    EXPECT_FLOAT_EQ(c, 0.25f);
}

TEST_F(TweenTest, EndlessTweenInASequenceCountsAsOneLoop) {
    LogCapture capture(LogLevel::Warning);
    float x = 0.0f;
    Sequence sequence = tweens.CreateSequence();
    sequence.Append(Linear(x, 1.0f, 1.0f).SetLoops(-1));
    EXPECT_TRUE(capture.Contains("endless", LogLevel::Warning));
    // An endless element would leave the sequence without a finite length, so it is cut to a
    // single cycle and a warning is logged.
    EXPECT_FLOAT_EQ(sequence.Duration(), 1.0f);
    Advance(1.0f);
    EXPECT_FALSE(sequence.IsActive());
}

// ---- Punch and shake ----

TEST_F(TweenTest, PunchSwingsOutAndSettlesExactlyOnTheStart) {
    const glm::vec3 start(1.0f, 2.0f, 3.0f);
    const glm::vec3 punch(0.0f, 2.0f, 0.0f);
    for (const float elasticity : {1.0f, 0.0f}) {
        TweenManager manager(3);
        glm::vec3 position = start;
        float furthest = 0.0f;
        float behind = 0.0f;
        manager.Punch([&] { return position; }, [&](glm::vec3 v) { position = v; }, punch, 1.0f, 10,
                      elasticity);
        for (int frame = 0; frame < 1000; ++frame) {
            manager.Update(0.001f, 0.001f);
            // Projects the displacement onto the punch's unit vector, giving a signed distance:
            // positive along the punch, negative behind the start.
            const float along = glm::dot(position - start, glm::normalize(punch));
            furthest = std::max(furthest, along);
            behind = std::min(behind, along);
            // Only along the punch direction.
            EXPECT_NEAR(position.x, start.x, 1e-5);
            EXPECT_NEAR(position.z, start.z, 1e-5);
        }
        // Adding 0.001 as a float a thousand times need not reach exactly 1 s, so one more frame
        // makes sure that the punch has ended before the exact comparison.
        manager.Update(0.1f, 0.1f);
        EXPECT_EQ(position, start) << elasticity;
        // The punch vector is 2 long, so the furthest swing should come close to that length for
        // either elasticity.
        EXPECT_NEAR(furthest, 2.0f, 0.05f) << elasticity;
        if (elasticity > 0.0f) {
            EXPECT_LT(behind, -1.0f);  // swings back past the start
        } else {
            EXPECT_GT(behind, -1e-5f);  // never passes the start
        }
    }
}

// Samples of a one-second shake of strength `strength` made by a manager seeded with `seed`.
std::vector<glm::vec3> ShakeSamples(uint64_t seed, glm::vec3 strength, float randomness) {
    TweenManager manager(seed);
    glm::vec3 value(5.0f);
    std::vector<glm::vec3> samples;
    manager.Shake([&] { return value; }, [&](glm::vec3 v) { value = v; }, 1.0f, strength, 10,
                  randomness);
    for (int frame = 0; frame < 60; ++frame) {
        manager.Update(1.0f / 60.0f, 1.0f / 60.0f);
        samples.push_back(value - glm::vec3(5.0f));
    }
    manager.Update(1.0f, 1.0f);
    samples.push_back(value - glm::vec3(5.0f));
    return samples;
}

TEST_F(TweenTest, ShakeIsSeededBoundedAndEndsOnTheStart) {
    const glm::vec3 strength(1.0f, 2.0f, 0.5f);
    const std::vector<glm::vec3> first = ShakeSamples(11, strength, 90.0f);
    EXPECT_EQ(first, ShakeSamples(11, strength, 90.0f));
    EXPECT_NE(first, ShakeSamples(12, strength, 90.0f));
    EXPECT_EQ(first.back(), glm::vec3(0.0f));
    float largest = 0.0f;
    for (const glm::vec3& offset : first) {
        largest = std::max(largest, glm::length(offset));
    }
    EXPECT_GT(largest, 0.5f);
    // The offset may not be longer than the strength vector itself: the square root of 1 + 4 +
    // 0.25, about 2.29.
    EXPECT_LE(largest, glm::length(strength) + 1e-4f);
}

TEST_F(TweenTest, ShakeRespectsAxesWithoutStrengthAndZeroRandomness) {
    for (const glm::vec3& offset : ShakeSamples(5, glm::vec3(1.0f, 0.0f, 0.0f), 90.0f)) {
        // Exact zero: an axis without strength must not pick up even a small offset from the
        // random directions.
        EXPECT_EQ(offset.y, 0.0f);
        EXPECT_EQ(offset.z, 0.0f);
    }
    // Without randomness every shake lies on one line through the start.
    const std::vector<glm::vec3> line = ShakeSamples(5, glm::vec3(10.0f), 0.0f);
    glm::vec3 widest(0.0f);
    for (const glm::vec3& offset : line) {
        // The longest offset gives the most reliable direction. The last sample is about zero and
        // has no direction, and normalising it would give unusable numbers.
        if (glm::length(offset) > glm::length(widest)) {
            widest = offset;
        }
    }
    const glm::vec3 direction = glm::normalize(widest);
    for (const glm::vec3& offset : line) {
        // The cross product of parallel vectors is zero whichever way they point, so swings to
        // either side of the start pass, and so does a zero offset.
        EXPECT_NEAR(glm::length(glm::cross(offset, direction)), 0.0f, 1e-3);
    }
}

}  // namespace
}  // namespace carlot::platform
