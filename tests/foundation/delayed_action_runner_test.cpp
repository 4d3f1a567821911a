#include "foundation/delayed_action_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "support/game_scene.h"

namespace carlot::foundation {
namespace {

using Action = DelayedActionRunner::Action;

// Records the frame phases, and runs a test's call from inside a chosen frame's Update.
class FrameProbe : public platform::Component {
public:
    int64_t callFrame = -1;
    std::function<void()> call;
    int64_t lastLateFrame = -1;

    void Update() override {
        if (GetTime().frameCount == callFrame && call) {
            call();
        }
    }
    void LateUpdate() override { lastLateFrame = GetTime().frameCount; }
};

class DelayedActionRunnerTest : public test::GameSceneTest {
protected:
    DelayedActionRunnerTest() {
        runner = scene.CreateObject("runner")->AddComponent<DelayedActionRunner>();
        probe = scene.CreateObject("probe")->AddComponent<FrameProbe>();
    }

    // An action that records when it ran: "call" inside the scheduling call, else the frame
    // number, with "/end" when that frame's LateUpdate had already run.
    Action Recording() {
        return [this] {
            if (inCall) {
                runs.push_back("call");
                return;
            }
            const int64_t frame = platform::Scene::Running()->GetTime().frameCount;
            runs.push_back(std::to_string(frame) + (probe->lastLateFrame == frame ? "/end" : ""));
        };
    }
    void Call(const std::function<void(DelayedActionRunner&)>& schedule) {
        inCall = true;
        schedule(*DelayedActionRunner::Instance());
        inCall = false;
    }

    DelayedActionRunner* runner = nullptr;
    FrameProbe* probe = nullptr;
    bool inCall = false;
    std::vector<std::string> runs;
};

TEST_F(DelayedActionRunnerTest, EveryOperationRunsOnItsFrame) {
    struct Case {
        std::string name;
        std::function<void(DelayedActionRunner&, Action)> schedule;
        bool fromUpdate;  // called inside frame 3's Update, else between frames 3 and 4
        std::vector<std::string> expected;
    };
    using R = DelayedActionRunner;
    const std::vector<Case> cases{
        // InvokeEndOfFrame: frame ticks later, in the routine phase.
        {"InvokeEndOfFrame 0", [](R& r, Action a) { r.InvokeEndOfFrame(a, 0); }, true, {"call"}},
        {"InvokeEndOfFrame -2", [](R& r, Action a) { r.InvokeEndOfFrame(a, -2); }, false, {"call"}},
        {"InvokeEndOfFrame 1 in a frame",
         [](R& r, Action a) { r.InvokeEndOfFrame(a, 1); },
         true,
         {"4"}},
        {"InvokeEndOfFrame 2 in a frame",
         [](R& r, Action a) { r.InvokeEndOfFrame(a, 2); },
         true,
         {"5"}},
        {"InvokeEndOfFrame 1 between frames",
         [](R& r, Action a) { r.InvokeEndOfFrame(a, 1); },
         false,
         {"4"}},
        {"InvokeEndOfFrame 3 between frames",
         [](R& r, Action a) { r.InvokeEndOfFrame(a, 3); },
         false,
         {"6"}},
        // RunDelayed by frames: at the end of a frame, the current one first.
        {"RunDelayed frame 0", [](R& r, Action a) { r.RunDelayed(a, 0); }, true, {"call"}},
        {"RunDelayed frame -1", [](R& r, Action a) { r.RunDelayed(a, -1); }, true, {"call"}},
        {"RunDelayed frame 1 in a frame",
         [](R& r, Action a) { r.RunDelayed(a, 1); },
         true,
         {"3/end"}},
        {"RunDelayed frame 2 in a frame",
         [](R& r, Action a) { r.RunDelayed(a, 2); },
         true,
         {"4/end"}},
        {"RunDelayed frame 1 between frames",
         [](R& r, Action a) { r.RunDelayed(a, 1); },
         false,
         {"4/end"}},
        // RunDelayed by seconds of game time (frames of 0.25 s; frame 3 ends at 0.75 s).
        {"RunDelayed 0.25 s in a frame",
         [](R& r, Action a) { r.RunDelayed(a, 0.25f); },
         true,
         {"4"}},
        {"RunDelayed 0.3 s in a frame", [](R& r, Action a) { r.RunDelayed(a, 0.3f); }, true, {"5"}},
        {"RunDelayed 0.5 s between frames",
         [](R& r, Action a) { r.RunDelayed(a, 0.5f); },
         false,
         {"5"}},
        // RepeatEachFrame: at once, then each frame while time remains.
        {"RepeatEachFrame 0", [](R& r, Action a) { r.RepeatEachFrame(a, 0.0f); }, true, {}},
        {"RepeatEachFrame negative",
         [](R& r, Action a) { r.RepeatEachFrame(a, -1.0f); },
         false,
         {}},
        {"RepeatEachFrame 0.5 s in a frame",
         [](R& r, Action a) { r.RepeatEachFrame(a, 0.5f); },
         true,
         {"call", "4"}},
        {"RepeatEachFrame 0.6 s between frames",
         [](R& r, Action a) { r.RepeatEachFrame(a, 0.6f); },
         false,
         {"call", "4", "5"}},
        {"RepeatEachFrame a sliver",
         [](R& r, Action a) { r.RepeatEachFrame(a, 0.001f); },
         true,
         {"call"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Scene local;
        platform::Scene::Playing entered(local);
        runner = local.CreateObject("runner")->AddComponent<DelayedActionRunner>();
        probe = local.CreateObject("probe")->AddComponent<FrameProbe>();
        runs.clear();
        const auto schedule = [&] {
            Call([&](DelayedActionRunner& r) { c.schedule(r, Recording()); });
        };
        if (c.fromUpdate) {
            probe->callFrame = 3;
            probe->call = schedule;
        }
        for (int frame = 1; frame <= 3; ++frame) {
            local.RunFrame(0.25f);
        }
        if (!c.fromUpdate) {
            schedule();
        }
        for (int frame = 4; frame <= 10; ++frame) {
            local.RunFrame(0.25f);
        }
        EXPECT_EQ(runs, c.expected);
    }
}

TEST_F(DelayedActionRunnerTest, OneFrameDeferralsQueuedInOneFrameRunTogetherInTheNext) {
    Frames(1);
    for (int i = 0; i < 3; ++i) {
        Call([&](DelayedActionRunner& r) { r.InvokeEndOfFrame(Recording(), 1); });
    }
    Frames(1);
    EXPECT_EQ(runs, (std::vector<std::string>{"2", "2", "2"}));
    Frames(3);
    EXPECT_EQ(runs.size(), 3u);  // each runs once
}

TEST_F(DelayedActionRunnerTest, AnActionMayScheduleTheNextOne) {
    Call([&](DelayedActionRunner& r) {
        r.InvokeEndOfFrame(
            [this, &r] {
                Recording()();
                r.InvokeEndOfFrame(Recording(), 1);
            },
            1);
    });
    Frames(4);
    EXPECT_EQ(runs, (std::vector<std::string>{"1", "2"}));
}

TEST_F(DelayedActionRunnerTest, RunRoutineStartsTheCallersRoutineOnTheRunner) {
    int steps = 0;
    auto flow = [](int* counter) -> platform::Routine {
        ++*counter;
        co_await platform::WaitFrames{1};
        ++*counter;
        co_await platform::WaitForSeconds{1.0f};
        ++*counter;
    };
    const platform::RoutineHandle handle = runner->RunRoutine(flow(&steps));
    EXPECT_EQ(steps, 1);  // ran up to its first wait at once
    EXPECT_TRUE(scene.Routines().IsRunning(handle));
    Frames(1);
    EXPECT_EQ(steps, 2);
    Frames(4);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(scene.Routines().IsRunning(handle));
}

TEST_F(DelayedActionRunnerTest, ActionsEndWithTheRunner) {
    Call([&](DelayedActionRunner& r) {
        r.InvokeEndOfFrame(Recording(), 2);
        r.RunDelayed(Recording(), 1.0f);
        r.RunDelayed(Recording(), 2);
        r.RepeatEachFrame(Recording(), 5.0f);
    });
    EXPECT_EQ(runs.size(), 1u);  // the repeat's first run
    scene.Destroy(&runner->GetGameObject());
    Frames(10);
    // Removed at the end of frame 1: only the repeat's run of that frame came before.
    EXPECT_EQ(runs, (std::vector<std::string>{"call", "1"}));
}

TEST_F(DelayedActionRunnerTest, ActionsOfADestroyedOwnerAreSkipped) {
    struct Owned : platform::Component {
        int* hits = nullptr;
        void Hit() { ++*hits; }  // would touch freed memory if called after destruction
    };
    int hits = 0;
    auto* owner = scene.CreateObject("owner")->AddComponent<Owned>();
    owner->hits = &hits;
    runner->InvokeEndOfFrame([owner] { owner->Hit(); }, 3, owner);
    runner->RunDelayed([owner] { owner->Hit(); }, 1.0f, owner);
    runner->RunDelayed([owner] { owner->Hit(); }, 3, owner);
    runner->RepeatEachFrame([owner] { owner->Hit(); }, 5.0f, owner);
    EXPECT_EQ(hits, 1);
    Frames(1);  // the repeat runs once more
    EXPECT_EQ(hits, 2);
    scene.Destroy(&owner->GetGameObject());
    Frames(1);  // still alive for the rest of this frame: the repeat runs
    EXPECT_EQ(hits, 3);
    Frames(10);  // everything due from frame 3 on finds the owner gone
    EXPECT_EQ(hits, 3);

    // Without an owner, or with a live one, the action runs.
    auto* live = scene.CreateObject("live")->AddComponent<Owned>();
    live->hits = &hits;
    runner->InvokeEndOfFrame([live] { live->Hit(); }, 1, live);
    runner->InvokeEndOfFrame([&hits] { ++hits; }, 1);
    Frames(1);
    EXPECT_EQ(hits, 5);
}

TEST_F(DelayedActionRunnerTest, InstanceIsFoundInTheCurrentScene) {
    EXPECT_EQ(DelayedActionRunner::Instance(), runner);
}

}  // namespace
}  // namespace carlot::foundation
