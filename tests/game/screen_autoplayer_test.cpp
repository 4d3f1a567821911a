#include "game/screen_autoplayer.h"

#include <gtest/gtest.h>

#include "camera/camera_controller.h"
#include "ui/game_fixture.h"

namespace carlot::game {
namespace {

/* The game with its screens, played by the screen-playing autoplayer. */
class ScreenAutoplayerTest : public ui::testing::GameSceneWithScreensTest {
protected:
    void Play(ScreenAutoplayer& player, double seconds) {
        const double end = Scene().GetTime().unscaledTime + seconds;
        while (Scene().GetTime().unscaledTime < end) {
            driver.RunFrames(1);
            player.Frame(Scene());
        }
    }
    /* Where the station's area is drawn, and whether that is on the screen. */
    bool OnScreen(const clientsystem::handlerParent& area) {
        const std::optional<glm::vec3> screen =
            ui::WorldToScreenPoint(Scene(), area.GetGameObject().GetPosition());
        return screen && screen->y >= 0.0f &&
               screen->y < static_cast<float>(Interface().Screen().height);
    }
};

TEST_F(ScreenAutoplayerTest, AStationOutOfViewIsDraggedIntoViewAndOpened) {
    // The idle player only closes the opening screen and collects, so the first station waits
    // locked until its area shows.
    ScreenAutoplayer idle(Policy::Idle);
    clientsystem::handlerParent& area = FirstArea();
    for (int i = 0; i < 60 && !area.GetGameObject().IsActiveInHierarchy(); ++i) {
        Play(idle, 1.0);
    }
    ASSERT_TRUE(area.GetGameObject().IsActiveInHierarchy());
    clientsystem::HandlerFactory* station = CurrentRun().GetHandlerFactory(area.m_requestType);
    ASSERT_TRUE(station->IsLocked());
    Currency().AddResource(station->GetUnlockCost() * foundation::IdleNumber(10.0),
                           CurrencyType::Cash, SourceType::Default);

    // The camera at the far end of its range: the station is off the screen.
    auto* camera = Scene().FindObjectOfType<camera::CameraController>();
    ASSERT_NE(camera, nullptr);
    camera->Init(glm::vec2(camera->MinPos(), camera->MaxPos()), camera->MaxPos());
    driver.RunFrames(1);
    ASSERT_FALSE(OnScreen(area));

    ScreenAutoplayer greedy(Policy::Greedy);
    for (int i = 0; i < 60 && station->IsLocked(); ++i) {
        Play(greedy, 1.0);
    }
    EXPECT_FALSE(station->IsLocked()) << "camera at z " << camera->GetGameObject().GetPosition().z;
    EXPECT_GT(greedy.ScreenStats().gestures, 0);
}

}  // namespace
}  // namespace carlot::game
