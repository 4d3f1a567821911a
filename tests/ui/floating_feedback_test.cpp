/*
 * Checks the small moving parts of the interface: the hovering notice, the flying coins, the
 * switch between component states and the typewriter. The tests build just the objects they need
 * in the shared scene, start an effect and step frames to compare it with its expected timing. The
 * state switch needs no time; its tests compare which of three objects is active after a call.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/rect_transform.h"
#include "ui/component_state.h"
#include "ui/hovering_text_canvas_controller.h"
#include "ui/resource_animation_controller.h"
#include "ui/screen_elements.h"
#include "ui/screen_fixture.h"
#include "ui/type_text.h"
#include "ui/ui_particle_manager.h"

namespace carlot::ui {
namespace {

class FloatingFeedbackTest : public testing::ScreenSceneTest {
protected:
    // Runs before the constructors of the derived fixtures, so the effect templates are registered
    // by the time those create their components.
    FloatingFeedbackTest() { RegisterInterfaceEffectTemplates(scene.Templates()); }
};

// ---- hovering notice ----

class HoveringTextTest : public FloatingFeedbackTest {
protected:
    HoveringTextTest() {
        platform::GameObject* canvas =
            LoadLayout(scene, "ui/hovering_text.json", registry->m_canvasParent.Get());
        // The layout brings only the objects; the controller is added here to the element of that
        // name, and a frame then runs before the tests use it.
        notice = FindElement(*canvas, "HoveringTextCanvasController")
                     ->AddComponent<HoveringTextCanvasController>();
        Seconds(kFrame);
    }
    float TextAlpha() const { return notice->HoveringText->GetColor().w; }
    float ShadowAlpha() const { return notice->HoveringTextShadow->GetColor().w; }
    bool CanvasOn() const { return notice->ParentCanvas->IsEnabled(); }
    glm::vec2 Position() const {
        return notice->GetGameObject()
            .GetComponent<platform::ui::RectTransform>()
            ->AnchoredPosition();
    }

    HoveringTextCanvasController* notice = nullptr;
};

TEST_F(HoveringTextTest, TheNoticeDriftsFadesFromOneSecondAndSwitchesOffAfterItsDuration) {
    EXPECT_FALSE(CanvasOn());
    ASSERT_EQ(economy::HoveringNotice(scene), notice);
    economy::HoveringNotice(scene)->PlayAnimation("AD IS NOT READY");
    EXPECT_TRUE(CanvasOn());
    EXPECT_EQ(notice->HoveringText->Text(), "AD IS NOT READY");
    EXPECT_EQ(notice->HoveringTextShadow->Text(), "AD IS NOT READY");
    EXPECT_FLOAT_EQ(TextAlpha(), 1.0f);
    EXPECT_NEAR(ShadowAlpha(), 0.5f, 0.01f);
    Seconds(0.9f);
    EXPECT_FLOAT_EQ(TextAlpha(), 1.0f);
    // The drift is linear over the full 2.5 s: after 0.9 s the notice has covered 0.9 / 2.5, or 36
    // per cent, of the way to its target.
    EXPECT_NEAR(Position().y, notice->TargetPosition.y * 0.9f / 2.5f, 3.0f);
    Seconds(0.85f);  // 1.75 s: half way through the fade
    EXPECT_NEAR(TextAlpha(), 0.5f, 0.03f);
    // The shadow starts at 0.5 and is down to a third of that, about 0.167, while the text has
    // lost just half of its alpha.
    EXPECT_NEAR(ShadowAlpha(), 0.5f / 3.0f, 0.02f);
    Seconds(0.8f);  // 2.55 s
    EXPECT_FALSE(CanvasOn());
    EXPECT_FLOAT_EQ(TextAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(ShadowAlpha(), 0.0f);
}

TEST_F(HoveringTextTest, ANoticeStartedAgainRestartsFromTheBeginningWithTheNewText) {
    notice->PlayAnimation("first");
    Seconds(2.0f);
    notice->PlayAnimation("second");
    EXPECT_EQ(notice->HoveringText->Text(), "second");
    EXPECT_FLOAT_EQ(TextAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Position().y, 0.0f);
    // Four seconds after the first notice, whose 2.5 s would have ended long ago; the canvas is
    // still on because the second call restarted the clock. It goes off between 2.0 and 2.6 s of
    // the new run.
    Seconds(2.0f);
    EXPECT_TRUE(CanvasOn());
    Seconds(0.6f);
    EXPECT_FALSE(CanvasOn());
}

// ---- flying coins ----

TEST_F(FloatingFeedbackTest, FiftyFlyingCoinsAreCappedAtThirtyAndComeOneAfterAnother) {
    platform::GameObject* canvas = scene.CreateObject("Coins", registry->m_canvasParent.Get());
    canvas->AddComponent<platform::ui::Canvas>();
    auto* coins = canvas->AddComponent<ResourceAnimationController>();
    platform::GameObject* anchor = scene.CreateObject("Anchor", canvas);
    platform::ui::EnsureRectTransform(*anchor).SetPosition(glm::vec2(540.0f, 400.0f));
    platform::GameObject* target = scene.CreateObject("Target", canvas);
    platform::ui::EnsureRectTransform(*target).SetPosition(glm::vec2(540.0f, 1800.0f));
    coins->Target = target;
    coins->BounceElement = target;
    Seconds(kFrame);

    coins->Play(*anchor, 50, true);
    // One coin per spawn step: a 0.005 s pause, which ends at the next frame.
    std::vector<int> perFrame;
    // Forty frames leave room for thirty coins at no more than one a frame. The count is kept per
    // frame so that the loop below can tell a steady stream from a burst.
    for (int i = 0; i < 40; ++i) {
        scene.RunFrame(kFrame);
        perFrame.push_back(coins->SpawnedCoins());
    }
    EXPECT_EQ(coins->SpawnedCoins(), 30);
    for (size_t i = 1; i < perFrame.size(); ++i) {
        EXPECT_LE(perFrame[i] - perFrame[i - 1], 1) << "frame " << i;
    }
    // Every coin reaches the target and is gone.
    Seconds(2.0f);
    // The two children left are the anchor and the target; the coins were added to the same canvas
    // and have been removed.
    EXPECT_EQ(canvas->GetChildren().size(), 2u);
}

// ---- state switch ----

class SwitchableState : public ComponentState {
public:
    // Stands in for a real condition: a test clears it to make the handler pass over this state.
    bool applies = true;
    bool ShouldInvoke() override { return applies; }
};

class StateSwitchTest : public FloatingFeedbackTest {
protected:
    StateSwitchTest() {
        for (const char* key : {"locked", "ready", "done"}) {
            auto state = std::make_unique<SwitchableState>();
            state->m_stateKey = key;
            platform::GameObject* shown = scene.CreateObject(std::string(key) + "_look");
            state->m_stateObjects.emplace_back(shown);
            looks.push_back(shown);
            // The raw pointer is taken before the move, which leaves `state` empty. The handler's
            // list owns the states, so these pointers hold as long as their entries stay in it.
            states.push_back(state.get());
            handler.m_stateList.push_back(std::move(state));
        }
    }
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (const platform::GameObject* look : looks) {
            out.push_back(look->IsActiveSelf());
        }
        return out;
    }

    ComponentStateHandler handler;
    std::vector<SwitchableState*> states;
    std::vector<platform::GameObject*> looks;
};

TEST_F(StateSwitchTest, ActivatingAStateHidesTheOthers) {
    handler.ActivateState("ready");
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(handler.CurrentComponentState(), states[1]);
    // States can be named by key or by their place in the list; index 2 is "done".
    handler.ActivateState(2);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
}

TEST_F(StateSwitchTest, TheNextProperStateSkipsThoseThatDoNotApply) {
    states[0]->applies = false;
    handler.RefreshStates();
    EXPECT_EQ(handler.CurrentComponentState(), states[1]);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    // From "ready" at index 1 the only state further on is "done", which now does not apply
    // either, so the call must change nothing.
    states[2]->applies = false;
    handler.ActivateNextProperState();
    // None further applies: the current state stays.
    EXPECT_EQ(handler.CurrentComponentState(), states[1]);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
}

TEST_F(StateSwitchTest, StatesAreFoundByKeyTheLastOneWinning) {
    auto again = std::make_unique<SwitchableState>();
    again->m_stateKey = "ready";
    ComponentState* last = again.get();
    handler.m_stateList.push_back(std::move(again));
    EXPECT_EQ(handler.GetStateByKey("ready"), last);
    EXPECT_EQ(handler.GetStateByKey("missing"), nullptr);
    EXPECT_EQ(handler.GetState<SwitchableState>("done"), states[2]);
    // The three states of the fixture and the second "ready"; a lookup by type does not merge
    // equal keys.
    EXPECT_EQ(handler.GetStatesAs<SwitchableState>().size(), 4u);
}

// ---- typewriter ----

TEST_F(FloatingFeedbackTest, TheTypewriterWaitsPerCharacterLineBreakAndSpan) {
    platform::GameObject* canvas = scene.CreateObject("Typed", registry->m_canvasParent.Get());
    canvas->AddComponent<platform::ui::Canvas>();
    auto* label = scene.CreateObject("Label", canvas)->AddComponent<MeroTMP>();
    auto* typer = canvas->AddComponent<TypeText>();
    std::vector<int> breaks;
    bool ended = false;
    // The 0.5 is the wait before the first character. After that a character takes 0.025 s, a line
    // break 0.6 s and the bold span 0.4 s, the span appearing whole, tags included.
    typer->SetText(
        *label, "ab\n<b>c</b>d", 0.5f, [&breaks](int n) { breaks.push_back(n); },
        [&ended] { ended = true; });
    // Millisecond frames; the expected times: "a" at 0.5, "b" at 0.525, the line break at
    // 1.15 (0.6 s after 0.55) with the span at once, "d" at 1.55, the end at 1.575.
    double now = 0.0;
    // The clock carries over from call to call, so the times must rise. Checks stand about 10 ms
    // to either side of an expected moment, which leaves room for the 1 ms frames and rounding.
    auto until = [&](double t) {
        for (; now < t; now += 0.001) {
            scene.RunFrame(0.001f);
        }
    };
    until(0.51);
    EXPECT_EQ(label->Text(), "a");
    until(0.54);
    EXPECT_EQ(label->Text(), "ab");
    until(1.14);
    EXPECT_TRUE(breaks.empty());
    EXPECT_EQ(label->Text(), "ab");
    until(1.16);
    // The callback receives the index of the line break, counted from 0.
    EXPECT_EQ(breaks, std::vector<int>{0});
    EXPECT_EQ(label->Text(), "ab\n<b>c</b>");
    until(1.54);
    EXPECT_EQ(label->Text(), "ab\n<b>c</b>");
    until(1.56);
    EXPECT_EQ(label->Text(), "ab\n<b>c</b>d");
    EXPECT_FALSE(ended);
    until(1.59);
    EXPECT_TRUE(ended);
}

TEST_F(FloatingFeedbackTest, StoppingTheTypewriterShowsEverythingAtOnce) {
    platform::GameObject* canvas = scene.CreateObject("Typed", registry->m_canvasParent.Get());
    canvas->AddComponent<platform::ui::Canvas>();
    auto* label = scene.CreateObject("Label", canvas)->AddComponent<MeroTMP>();
    auto* typer = canvas->AddComponent<TypeText>();
    std::vector<int> breaks;
    int ends = 0;
    typer->SetText(
        *label, "one\ntwo\nthree", 0.0f, [&breaks](int n) { breaks.push_back(n); },
        [&ends] { ++ends; });
    // Too short for a line break: "one" takes 0.075 s and the break another 0.6 s. Both break
    // callbacks seen below therefore come from OnStop, which catches up on them in order before
    // the single end callback is checked.
    Seconds(0.1f);
    typer->OnStop();
    EXPECT_EQ(label->Text(), "one\ntwo\nthree");
    EXPECT_EQ(breaks, (std::vector<int>{0, 1}));
    EXPECT_EQ(ends, 1);
    typer->OnStop();  // not typing any more: nothing
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace carlot::ui
