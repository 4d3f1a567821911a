/*
 * Checks how a screen fades in and out and how the registry finds, records and switches off
 * screens. Two empty screen types are added to a scene, and the tests step time forward to look at
 * the canvas group in the middle and at the end of a fade. Show keeps a completion callback that
 * Hide runs, so several tests count its calls across repeated hides.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "ui/screen_fixture.h"

namespace carlot::ui {
namespace {

/* Two plain screens, told apart by type. */
class FirstScreen final : public CanvasController {};
class SecondScreen final : public CanvasController {};

class CanvasControllerTest : public testing::ScreenSceneTest {
protected:
    CanvasControllerTest() {
        first = AddScreen<FirstScreen>("First");
        second = AddScreen<SecondScreen>("Second");
        // One frame passes after both screens are added, so the tests begin with screens that have
        // already been through a frame.
        Seconds(kFrame);
    }

    float Alpha(const CanvasController& screen) const { return screen.GetCanvasGroup()->Alpha(); }
    // Kept apart from Interactable because the two flags change at different times: one at the
    // start of a fade, the other at its end.
    bool Blocks(const CanvasController& screen) const {
        return screen.GetCanvasGroup()->BlocksRaycasts();
    }
    bool Interactable(const CanvasController& screen) const {
        return screen.GetCanvasGroup()->Interactable();
    }

    FirstScreen* first = nullptr;
    SecondScreen* second = nullptr;
};

TEST_F(CanvasControllerTest, ShowFadesInAndTakesTouchesOnlyOnceTheFadeEnds) {
    first->Show({});
    EXPECT_TRUE(first->IsCanvasEnabled());
    EXPECT_TRUE(Interactable(*first));
    EXPECT_FALSE(Blocks(*first));
    // Samples the fade half way; the next step brings the total to 0.31 s, by which time it is
    // over.
    Seconds(0.15f);
    EXPECT_GT(Alpha(*first), 0.0f);
    EXPECT_LT(Alpha(*first), 1.0f);
    EXPECT_FALSE(Blocks(*first));
    Seconds(0.16f);
    EXPECT_FLOAT_EQ(Alpha(*first), 1.0f);
    EXPECT_TRUE(Blocks(*first));
    EXPECT_EQ(registry->m_currentUi.Get(), first);
}

TEST_F(CanvasControllerTest, HideCallsTheKeptCallbackAtOnceAndBlocksUntilTheFadeEnds) {
    int completions = 0;
    first->Show([&completions] { ++completions; });
    Seconds(0.4f);
    first->Hide();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Interactable(*first));
    // The fading screen still catches touches, so they do not fall through to what lies beneath
    // it, while its own controls are already off.
    EXPECT_TRUE(Blocks(*first));
    EXPECT_TRUE(first->IsCanvasEnabled());
    Seconds(0.31f);
    EXPECT_FLOAT_EQ(Alpha(*first), 0.0f);
    EXPECT_FALSE(Blocks(*first));
    EXPECT_FALSE(first->IsCanvasEnabled());
    // The callback is kept: hiding again calls it again.
    first->Hide();
    EXPECT_EQ(completions, 2);
}

TEST_F(CanvasControllerTest, AScreenShownAgainWhileFadingOutStaysShown) {
    first->Show({});
    Seconds(0.4f);
    first->Hide();
    Seconds(0.1f);
    first->Show({});
    // Long enough to outlast both fades: if the interrupted fade-out were still running, its end
    // would switch the canvas off by now.
    Seconds(0.5f);
    EXPECT_TRUE(first->IsCanvasEnabled());
    EXPECT_FLOAT_EQ(Alpha(*first), 1.0f);
    EXPECT_TRUE(Blocks(*first));
}

TEST_F(CanvasControllerTest, ACallbackThatThrowsIsLoggedAndTheScreenStillFadesOut) {
    platform::LogCapture log(platform::LogLevel::Error);
    // The exception is thrown inside Hide, which must catch it and go on to start the fade.
    first->Show([] { throw std::runtime_error("broken callback"); });
    Seconds(0.4f);
    first->Hide();
    Seconds(0.4f);
    EXPECT_TRUE(log.Contains("broken callback", platform::LogLevel::Error));
    EXPECT_FALSE(first->IsCanvasEnabled());
}

TEST_F(CanvasControllerTest, WithTheSystemSwitchedOffShowHidesAndRecordsTheScreen) {
    int kept = 0;
    int given = 0;
    first->Show([&kept] { ++kept; });
    second->Show({});
    Seconds(0.4f);
    // The switch-off below hides the screens that the registry has cached, so both are looked up
    // first.
    ASSERT_NE(UiManager::Get<FirstScreen>(scene), nullptr);
    ASSERT_NE(UiManager::Get<SecondScreen>(scene), nullptr);

    // Every cached screen hides (the first one's kept callback runs).
    registry->Dev_DisableUiSystem();
    EXPECT_EQ(kept, 1);
    Seconds(0.4f);
    EXPECT_FALSE(first->IsCanvasEnabled());
    EXPECT_FALSE(second->IsCanvasEnabled());

    // Show hides instead: the new callback is not kept, the old one runs again.
    first->Show([&given] { ++given; });
    EXPECT_EQ(registry->m_currentUi.Get(), first);
    EXPECT_EQ(given, 0);
    // The first call came from the switch-off, the second from the hide that Show did instead of
    // showing.
    EXPECT_EQ(kept, 2);
    Seconds(0.4f);
    EXPECT_FALSE(first->IsCanvasEnabled());
}

TEST_F(CanvasControllerTest, TheRegistryFindsScreensByTypeAndReportsAMissingOneOnce) {
    class AbsentScreen final : public CanvasController {};
    platform::LogCapture log(platform::LogLevel::Error);
    EXPECT_EQ(UiManager::Get<SecondScreen>(scene), second);
    EXPECT_EQ(UiManager::Get<AbsentScreen>(scene), nullptr);
    EXPECT_EQ(UiManager::Get<AbsentScreen>(scene), nullptr);
    // Two failed lookups give one error, since the registry reports a missing type only the first
    // time.
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("UI Not Exist AbsentScreen"));
}

TEST_F(CanvasControllerTest, ThePointerIsOverTheInterfaceOnlyOverAShownElement) {
    auto& rect =
        platform::ui::EnsureRectTransform(*scene.CreateObject("Panel", &first->GetGameObject()));
    // Anchors from 0 to 1 stretch the panel over its whole parent, and the image gives the pointer
    // something to hit. Neither counts until the first screen is shown.
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.GetGameObject().AddComponent<platform::ui::Image>();
    system->Input().InjectMove({540.0f, 960.0f});
    Seconds(kFrame);
    EXPECT_FALSE(registry->IsPointerOverUIObject());
    first->Show({});
    Seconds(0.4f);
    EXPECT_TRUE(registry->IsPointerOverUIObject());
    EXPECT_TRUE(economy::IsPointerOverUi(scene));
}

}  // namespace
}  // namespace carlot::ui
