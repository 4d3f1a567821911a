/*
 * Checks when routines resume as a scene's frames are stepped by hand. A component offers one
 * routine for each kind of wait, and these append tags carrying the current frame count to its
 * log. A test starts a routine, steps frames of a fixed length and compares the log. The first
 * stepped frame has count 1, so "end@4" means the fourth frame.
 */
#include "platform/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene.h"

namespace carlot::platform {
namespace {

class Runner : public Component {
public:
    std::vector<std::string> log;

    Routine Seconds(float s) {
        log.push_back("begin");
        co_await WaitForSeconds{s};
        log.push_back("end@" + std::to_string(GetTime().frameCount));
    }
    Routine Frames(int n) {
        co_await WaitFrames{n};
        log.push_back("frames@" + std::to_string(GetTime().frameCount));
    }
    Routine Nested() {
        log.push_back("outer");
        co_await Seconds(0.1f);
        log.push_back("after-inner@" + std::to_string(GetTime().frameCount));
    }
    // The lambda copies the pointer, not the flag, so the caller's variable has to outlive the
    // wait.
    Routine Until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log.push_back("until@" + std::to_string(GetTime().frameCount));
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        log.push_back("eof@" + std::to_string(GetTime().frameCount));
    }
    // Counts once at the start, before its first wait, then once per resume: two frames after
    // starting, the counter is 3.
    Routine Forever(int* counter) {
        while (true) {
            ++*counter;
            co_await WaitFrames{1};
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Scene scene;
    // Declared after the scene because members are initialised in declaration order and this one
    // is created inside it.
    Runner* runner = scene.CreateObject("runner")->AddComponent<Runner>();
    void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) {
            scene.RunFrame(dt);
        }
    }
};

TEST_F(RoutineTest, WaitsForGameSecondsFromTheMomentItWasStarted) {
    runner->StartRoutine(runner->Seconds(0.2f));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"}));  // ran at once
    Frames(3);
    EXPECT_EQ(runner->log.size(), 1u);
    Frames(1);  // 4 frames of 0.05 s reach 0.2 s
    EXPECT_EQ(runner->log.back(), "end@4");
}

TEST_F(RoutineTest, FrameWaitsCountFrameTicks) {
    struct Case {
        int frames;
        std::string expected;
    };
    // A wait of zero frames does not resume in place: it ends on frame 1, just like a wait of one.
    for (const Case& c : std::vector<Case>{{1, "frames@1"}, {3, "frames@3"}, {0, "frames@1"}}) {
        Scene local;
        auto* r = local.CreateObject("r")->AddComponent<Runner>();
        r->StartRoutine(r->Frames(c.frames));
        for (int i = 0; i < 5; ++i) {
            local.RunFrame(0.016f);
        }
        ASSERT_EQ(r->log.size(), 1u) << c.frames;
        EXPECT_EQ(r->log[0], c.expected);
    }
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    runner->StartRoutine(runner->Nested());
    Frames(2);
    // Two frames of 0.05 s cover the inner 0.1 s. The outer routine goes on in the same frame, so
    // both tags carry 2.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"outer", "begin", "end@2", "after-inner@2"}));
}

TEST_F(RoutineTest, ConditionAndEndOfFrameWaits) {
    bool flag = false;
    runner->StartRoutine(runner->Until(&flag));
    runner->StartRoutine(runner->EndOfFrame());
    Frames(2);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"eof@1"}));
    flag = true;
    Frames(1);
    EXPECT_EQ(runner->log.back(), "until@3");
}

TEST_F(RoutineTest, StoppedOrOrphanedRoutinesNeverResume) {
    int a = 0;
    int b = 0;
    int c = 0;
    RoutineHandle stopped = runner->StartRoutine(runner->Forever(&a));
    auto* other = scene.CreateObject("other")->AddComponent<Runner>();
    other->StartRoutine(other->Forever(&b));
    auto* sleeper = scene.CreateObject("sleeper")->AddComponent<Runner>();
    sleeper->StartRoutine(sleeper->Forever(&c));
    Frames(2);
    EXPECT_EQ(a, 3);
    runner->StopRoutine(stopped);
    EXPECT_FALSE(stopped);
    scene.Destroy(&other->GetGameObject());
    sleeper->GetGameObject().SetActive(false);
    Frames(3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);  // one more step in the frame it was destroyed
    EXPECT_EQ(c, 3);
    // Stopping, destroying and deactivating all drop the routine for good. A deactivated object's
    // routine is not merely paused, or one would still be counted here.
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

// Starts a frame-wait routine from its first Update.
class UpdateStarter : public Runner {
protected:
    void Update() override {
        if (!_started) {
            _started = true;
            startFrame = GetTime().frameCount;
            StartRoutine(Frames(1));
            StartRoutine(Seconds(0.1f));
        }
    }

public:
    int64_t startFrame = 0;

private:
    bool _started = false;
};

TEST_F(RoutineTest, RoutineStartedDuringUpdateWaitsFromThatFrame) {
    auto* starter = scene.CreateObject("starter")->AddComponent<UpdateStarter>();
    Frames(4);
    ASSERT_EQ(starter->startFrame, 1);
    // One frame later for the frame wait; 0.1 s measured from frame 1's clock (2 frames of 0.05).
    EXPECT_EQ(starter->log, (std::vector<std::string>{"begin", "frames@2", "end@3"}));
}

TEST_F(RoutineTest, InactiveObjectCannotStartRoutines) {
    runner->GetGameObject().SetActive(false);
    // Calling Seconds alone does not run its body. A refused start therefore leaves even "begin"
    // out of the log.
    EXPECT_FALSE(runner->StartRoutine(runner->Seconds(1.0f)));
    EXPECT_TRUE(runner->log.empty());
}

}  // namespace
}  // namespace carlot::platform
