/*
 * Times the callbacks of a button that repeats while held, using injected pointer input. The
 * fixture builds the canvas, the button and its content child in code and records each callback as
 * seconds since the press. A test brackets a stretch of running frames between Press and Release,
 * then compares the recorded times or the content's offset.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "ui/screen_fixture.h"
#include "ui/upgrade_button.h"

namespace carlot::ui {
namespace {

class UpgradeButtonTest : public testing::ScreenSceneTest {
protected:
    UpgradeButtonTest() {
        platform::GameObject* canvas = scene.CreateObject("Popups", registry->m_canvasParent.Get());
        canvas->AddComponent<platform::ui::Canvas>();
        platform::GameObject* object = scene.CreateObject("m_upgradeButton", canvas);
        platform::ui::EnsureRectTransform(*object).SetSizeDelta({300.0f, 120.0f});
        object->AddComponent<platform::ui::Image>();
        button = object->AddComponent<UpgradeButton>();
        platform::GameObject* content = scene.CreateObject("Content", object);
        button->m_buttonChildren = &platform::ui::EnsureRectTransform(*content);
        // The callback reads pressedAt when it runs, so a later Press moves the zero point without
        // registering the listener again.
        button->AddListener([this] { calls.push_back(scene.GetTime().time - pressedAt); }, true);
        Seconds(kFrame);
    }

    /* Fine frames, so the repeat times can be read to a few milliseconds. */
    static constexpr float kFine = 1.0f / 600.0f;
    // Adding 0.5 before the cast rounds to the nearest frame count: 0.2 s is 120 frames even if
    // the float division lands just below that.
    void Hold(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFine + 0.5f); ++i) {
            scene.RunFrame(kFine);
        }
    }

    /* Presses the button's middle and returns once the press has been taken. */
    void Press() {
        system->Input().InjectDown({540.0f, 960.0f});
        scene.RunFrame(kFine);
        ASSERT_TRUE(button->IsPressed());
        // Zero is the scene time after the frame that took the press, not the moment of the
        // injection.
        pressedAt = scene.GetTime().time;
    }
    void Release() {
        system->Input().InjectUp({540.0f, 960.0f});
        scene.RunFrame(kFine);
        ASSERT_FALSE(button->IsPressed());
    }

    UpgradeButton* button = nullptr;
    double pressedAt = 0.0;
    std::vector<double> calls;  // seconds after the press
};

TEST_F(UpgradeButtonTest, HoldingRepeatsFasterAndFasterAndTapsRunOnceOnRelease) {
    struct Case {
        float hold;
        std::vector<double> expected;  // seconds after the press
        bool onRelease;                // the only call comes with the release
    };
    // The expected waits start at 0.35 s and shrink to 0.6 of the one before: 0.21, 0.126, 0.0756,
    // 0.04536. The next would be about 0.027, but the waits stay at 0.04 from there on.
    const Case cases[] = {
        {0.2f, {0.2}, true},
        {0.34f, {0.34}, true},
        {0.45f, {0.35}, false},
        {0.60f, {0.35, 0.56}, false},
        {0.72f, {0.35, 0.56, 0.686}, false},
        {0.95f, {0.35, 0.56, 0.686, 0.7616, 0.80696, 0.84696, 0.88696, 0.92696}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hold);
        calls.clear();
        Press();
        // One frame is held back because Release runs a frame itself: a 0.2 s hold is 119 frames
        // here and the 120th there.
        Hold(c.hold - kFine);
        const size_t beforeRelease = calls.size();
        Release();
        EXPECT_EQ(calls.size(), c.expected.size());
        EXPECT_EQ(beforeRelease, c.onRelease ? 0u : c.expected.size());
        // The tolerance grows with the index because late waits add up: 2.5 ms for the first call,
        // about 14 ms for the eighth.
        for (size_t i = 0; i < std::min(calls.size(), c.expected.size()); ++i) {
            // Each wait may end up to a frame late.
            EXPECT_NEAR(calls[i], c.expected[i], (static_cast<double>(i) + 1.5) * kFine)
                << "call " << i;
        }
        // The next press starts from the first delay again.
        Seconds(0.1f);
    }
}

TEST_F(UpgradeButtonTest, TheContentSinksWhilePressed) {
    button->m_pressedOffset = -10.0f;
    Press();
    EXPECT_EQ(button->m_buttonChildren->AnchoredPosition(), glm::vec2(0.0f, -10.0f));
    Release();
    EXPECT_EQ(button->m_buttonChildren->AnchoredPosition(), glm::vec2(0.0f, 0.0f));
}

TEST_F(UpgradeButtonTest, ClearedListenersStopTheRepeats) {
    Press();
    // Past the first repeat at 0.35 s and short of the second at 0.56 s, so exactly one call is
    // in.
    Seconds(0.4f);
    EXPECT_EQ(calls.size(), 1u);
    button->RemoveAllListeners();
    // With the listener still there, this stretch would reach 0.9 s and pass several more repeats.
    Seconds(0.5f);
    Release();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(button->HasListener());
}

TEST_F(UpgradeButtonTest, AddingWithoutReplacingRunsBothCallbacks) {
    int second = 0;
    button->AddListener([&second] { ++second; }, false);
    Press();
    Release();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(second, 1);
}

TEST_F(UpgradeButtonTest, AHoldCutShortByHidingLeavesAPlainTapAfterIt) {
    Press();
    Seconds(0.4f);
    ASSERT_EQ(calls.size(), 1u);
    // The popup closes under the finger; the release reaches no button.
    button->GetGameObject().SetActive(false);
    // The pointer goes up while the button is inactive, so the next injected press starts from a
    // raised pointer.
    system->Input().InjectUp({540.0f, 960.0f});
    Seconds(0.1f);
    button->GetGameObject().SetActive(true);
    Seconds(0.1f);
    Press();
    Release();
    // One repeat from the hold and one call from the tap. Hold state left over from the hidden
    // press would change the second count.
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
}  // namespace carlot::ui
