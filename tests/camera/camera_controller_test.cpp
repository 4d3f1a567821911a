#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "camera/camera_controller.h"
#include "camera/camera_rig.h"
#include "camera/camera_view_controller.h"
#include "economy/economy_ui.h"
#include "game/game_scene.h"
#include "platform/headless_driver.h"
#include "platform/remote_settings.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_system.h"
#include "remote/remote_config_manager.h"

/* The idle camera scroll, its view queries and its visible width, driven through the pointer
   the front-ends feed. */
namespace carlot::camera {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/* Whether the pointer is over the interface, as a test sets it. */
struct FakeInterface final : economy::IPointerOverInterface {
    bool over = false;
    bool IsPointerOverUIObject() const override { return over; }
};

class CameraTest : public ::testing::Test {
protected:
    explicit CameraTest(glm::ivec2 screenSize = {1080, 1920}, float scrollSpeed = 0.0f) {
        game::InstallHeadlessServices(scene, {});
        if (scrollSpeed > 0.0f) {
            scene.Services().Own<platform::IRemoteSettingsProvider>(
                std::make_unique<platform::JsonRemoteSettings>(platform::Json::object(
                    {{std::string("camera_scroll_speed_v") + CARLOT_VERSION, scrollSpeed}})));
        }
        interface = scene.CreateObject("interface")->AddComponent<platform::ui::UiSystem>();
        interface->SetScreen({screenSize.x, screenSize.y});
        scene.Services().Set<economy::IPointerOverInterface>(&ui);
        object = BuildGameCamera(scene);
        controller = object->GetComponent<CameraController>();
        controller->OnCameraMoved.Add(ListenerKey(), [this]() { ++moves; });
        driver.RunFrames(1);
    }

    static platform::ListenerKey ListenerKey() { return platform::ListenerKey{nullptr, 1}; }

    /* One frame with the pointer at `y` (pressed, held or released as given). */
    void Press(float y) {
        Step([&] { interface->Input().InjectDown({500, y}); });
    }
    void Hold(float y) {
        Step([&] { interface->Input().InjectMove({500, y}); });
    }
    void Release(float y) {
        Step([&] { interface->Input().InjectUp({500, y}); });
    }
    void Idle(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Step([] {});
        }
    }
    void Step(const std::function<void()>& input) {
        input();
        driver.RunFrames(1);
    }
    float Z() const { return object->GetPosition().z; }
    float Speed() const { return controller->ScrollSpeed(); }

    platform::HeadlessDriver driver{{1, kFrame}};
    platform::Scene& scene = driver.GetScene();
    platform::ui::UiSystem* interface = nullptr;
    FakeInterface ui;
    platform::GameObject* object = nullptr;
    CameraController* controller = nullptr;
    int moves = 0;
};

TEST_F(CameraTest, InitPutsTheCameraAtTheUnclampedStartAndIgnoresInputBefore) {
    const glm::vec3 before = object->GetPosition();
    Press(100);
    Hold(400);
    Release(400);
    EXPECT_EQ(object->GetPosition(), before);  // no run loaded: nothing moves
    EXPECT_EQ(moves, 0);

    controller->Init({-2.0f, 34.0f}, 50.0f);
    EXPECT_FLOAT_EQ(Z(), 50.0f);  // the start point is not clamped
    EXPECT_FLOAT_EQ(object->GetPosition().x, before.x);
    EXPECT_FLOAT_EQ(object->GetPosition().y, before.y);
    EXPECT_EQ(moves, 1);
    EXPECT_TRUE(controller->LastMoves().empty());
}

TEST_F(CameraTest, SmallMovesAccumulateUntilTheyPassTheThresholdThenApplyAtOnce) {
    controller->Init({-100.0f, 100.0f}, 0.0f);
    const int movesAtInit = moves;
    Press(100);
    Hold(104);  // 4 px from the last accepted position: nothing
    EXPECT_FLOAT_EQ(Z(), 0.0f);
    EXPECT_EQ(moves, movesAtInit);
    Hold(108);  // 8 px now: the whole distance at once, announced once
    EXPECT_NEAR(Z(), 8.0f * Speed() * kFrame, 1e-5f);
    EXPECT_EQ(moves, movesAtInit + 1);
    const float afterFirst = Z();
    Hold(112);  // measured from 108 again
    EXPECT_FLOAT_EQ(Z(), afterFirst);
    Hold(113);
    EXPECT_NEAR(Z(), afterFirst + 5.0f * Speed() * kFrame, 1e-5f);
    // Up the screen moves the camera towards larger z; down towards smaller.
    Hold(13);
    EXPECT_LT(Z(), afterFirst);
}

TEST_F(CameraTest, AFlickAtTheEndOfTheRangeStopsAtTheEndAndGlidesNoFurther) {
    controller->Init({-2.0f, 34.0f}, 33.0f);
    Press(0);
    for (float y = 200; y <= 1000; y += 200) {
        Hold(y);
    }
    EXPECT_FLOAT_EQ(Z(), 34.0f);
    // The recorded steps are the unclamped ones.
    ASSERT_EQ(controller->LastMoves().size(), 5u);
    EXPECT_NEAR(controller->LastMoves().back(), 200.0f * Speed() * kFrame, 1e-4f);
    Release(1000);
    Idle(40);
    EXPECT_FLOAT_EQ(Z(), 34.0f);
}

/* A slow published scroll speed, so steps of a tenth of a metre pass the drag threshold. */
class SlowCameraTest : public CameraTest {
protected:
    SlowCameraTest() : CameraTest({1080, 1920}, 0.25f) {}
};

TEST_F(SlowCameraTest, ReleaseGlidesFiveTimesTheMeanOfTheLastFiveStepsOverHalfASecond) {
    ASSERT_FLOAT_EQ(Speed(), 0.25f);
    controller->Init({-100.0f, 100.0f}, 0.0f);
    Press(0);
    // Steps of +0.2, +0.2, +0.1, +0.1, +0.4 world units (after two earlier ones that drop out).
    const float perPixel = Speed() * kFrame;
    float y = 0.0f;
    for (float step : {0.7f, 0.9f, 0.2f, 0.2f, 0.1f, 0.1f, 0.4f}) {
        y += step / perPixel;
        Hold(y);
    }
    ASSERT_EQ(controller->LastMoves().size(), 5u);
    EXPECT_NEAR(controller->LastMoves().front(), 0.2f, 1e-4f);
    const float released = Z();
    Release(y);
    EXPECT_TRUE(controller->LastMoves().empty());
    Idle(15);  // a quarter second in: on its way, ahead of linear (ease out)
    EXPECT_GT(Z(), released + 0.5f);
    EXPECT_LT(Z(), released + 1.0f);
    const int movesBefore = moves;
    Idle(30);
    EXPECT_NEAR(Z(), released + 1.0f, 1e-4f);  // 5 x 0.2
    EXPECT_GT(moves, movesBefore);             // every glide step is announced
}

TEST_F(SlowCameraTest, TheGlideEasesOutCubicAndArrivesInHalfASecond) {
    controller->Init({-100.0f, 100.0f}, 0.0f);
    Press(0);
    const float step = 0.2f / (Speed() * kFrame);  // pixels per frame for 0.2 world units
    for (int i = 1; i <= 5; ++i) {
        Hold(step * static_cast<float>(i));
    }
    const float released = Z();
    Release(step * 5.0f);
    // 5 x 0.2 = 1 world unit in all; out-cubic: 1 - (1 - t / 0.5)^3 of it at time t. The glide
    // takes its first step in the frame of the release.
    int frames = 1;
    for (float seconds : {0.1f, 0.25f, 0.4f, 0.5f, 0.6f}) {
        SCOPED_TRACE(seconds);
        const int until = static_cast<int>(std::lround(seconds / kFrame));
        Idle(until - frames);
        frames = until;
        const float t = std::min(seconds / 0.5f, 1.0f);
        EXPECT_NEAR(Z() - released, 1.0f - std::pow(1.0f - t, 3.0f), 2e-3f);
    }
}

TEST_F(CameraTest, ANewRunMidDragForgetsTheStepsAndKeepsItsOwnRange) {
    controller->Init({-100.0f, 100.0f}, 0.0f);
    Press(0);
    Hold(500);
    Hold(1000);
    ASSERT_FALSE(controller->LastMoves().empty());
    // The next run is loaded under the finger: its start point, its range, no history.
    controller->Init({0.0f, 10.0f}, 4.0f);
    EXPECT_TRUE(controller->LastMoves().empty());
    Release(1000);
    Idle(40);
    EXPECT_FLOAT_EQ(Z(), 4.0f);  // no glide from the old steps
    Press(0);
    Hold(1900);
    EXPECT_FLOAT_EQ(Z(), 10.0f);  // clamped to the new range
    Hold(0);
    Hold(-1900);
    EXPECT_FLOAT_EQ(Z(), 0.0f);
}

TEST_F(CameraTest, ATapWithoutMovementLeavesTheCameraStillAndAPressKillsTheGlide) {
    controller->Init({-100.0f, 100.0f}, 0.0f);
    Press(300);
    Release(300);
    Idle(40);
    EXPECT_FLOAT_EQ(Z(), 0.0f);

    Press(0);
    Hold(1000);
    Release(1000);
    Idle(5);
    const float gliding = Z();
    Press(1000);  // the glide stops at once under the finger
    Idle(30);
    EXPECT_FLOAT_EQ(Z(), gliding);
}

TEST_F(CameraTest, APressOnTheInterfaceNeitherDragsNorStopsAGlide) {
    controller->Init({-100.0f, 100.0f}, 0.0f);
    Press(0);
    Hold(1000);
    Release(1000);
    Idle(3);
    const float gliding = Z();
    ui.over = true;
    Press(500);
    EXPECT_FALSE(controller->IsDragActive());
    Hold(900);
    Idle(40);
    EXPECT_GT(Z(), gliding);  // the glide went on to its end
    const float end = Z();
    Hold(100);
    Release(100);
    Idle(40);
    EXPECT_FLOAT_EQ(Z(), end);  // and that press dragged nothing
}

class TallScreenCameraTest : public CameraTest {
protected:
    TallScreenCameraTest() : CameraTest({1080, 2340}) {}
};

TEST_F(TallScreenCameraTest, SpeedAndVisibleWidthFollowTheScreenShape) {
    const float remote =
        remote::RemoteConfigManager::Instance()->GetFloat(remote::RemoteKey::camera_scroll_speed);
    EXPECT_FLOAT_EQ(Speed(), remote * 1920.0f / 2340.0f);
    EXPECT_NEAR(CameraAspectRatio::OrthographicSizeFor(10.0f, 1080.0f, 2340.0f), 10.8333f, 1e-4f);
    auto* camera = object->GetComponent<platform::Camera>();
    const float width = camera->orthographicSize * 2.0f * camera->Aspect();
    EXPECT_NEAR(width, object->GetComponent<CameraAspectRatio>()->targetWidth, 1e-4f);
    const float targetWidth = object->GetComponent<CameraAspectRatio>()->targetWidth;
    EXPECT_NEAR(camera->orthographicSize, targetWidth / (1080.0f / 2340.0f * 2.0f), 1e-4f);
    // A window made wider keeps the same width of lot in view: the visible height shrinks.
    interface->SetScreen({1080, 1080});
    Idle();
    EXPECT_NEAR(camera->orthographicSize, targetWidth / 2.0f, 1e-4f);
}

TEST_F(CameraTest, AFullScreenDragMovesAboutOneScreenOfLot) {
    auto* camera = object->GetComponent<platform::Camera>();
    controller->Init({-1000.0f, 1000.0f}, 0.0f);
    // What the screen shows of the ground, bottom edge to top edge, through the camera.
    auto groundAt = [&](float screenY) {
        glm::vec3 origin;
        glm::vec3 direction;
        camera->ScreenPointToRay({540.0f, screenY}, origin, direction);
        return (origin + direction * (-origin.y / direction.y)).z;
    };
    const float screenOfLot = groundAt(1920.0f) - groundAt(0.0f);
    Press(0);
    for (int i = 1; i <= 30; ++i) {
        Hold(1920.0f * static_cast<float>(i) / 30.0f);
    }
    EXPECT_GT(Z(), 0.8f * screenOfLot);
    EXPECT_LT(Z(), 1.25f * screenOfLot);
}

TEST_F(CameraTest, TheViewRectangleIsTheScreenLessItsPaddings) {
    auto* view = object->GetComponent<CameraViewController>();
    view->m_horizontalPadding = {50.0f, 30.0f};
    view->m_verticalPadding = {200.0f, 100.0f};
    const platform::ui::Rect rect = view->ViewRect();
    EXPECT_EQ(rect, (platform::ui::Rect{50.0f, 100.0f, 1000.0f, 1620.0f}));
    EXPECT_EQ(CameraViewController::GetViewPoint({-10.0f, 5000.0f, 7.0f}, rect),
              glm::vec3(50.0f, 1720.0f, 7.0f));

    controller->Init({-2.0f, 34.0f}, 6.0f);
    // A point at the screen's centre is visible; one far up the lot is above the rectangle.
    glm::vec3 origin;
    glm::vec3 direction;
    object->GetComponent<platform::Camera>()->ScreenPointToRay({540, 960}, origin, direction);
    const glm::vec3 centre = origin + direction * (-origin.y / direction.y);
    auto seen = view->GetViewPosition(centre);
    EXPECT_NEAR(seen.ScreenPoint.x, 540.0f, 0.01f);
    EXPECT_NEAR(seen.ScreenPoint.y, 960.0f, 0.01f);
    EXPECT_TRUE(seen.VisibleX && seen.VisibleY);
    auto far = view->GetViewPosition(centre + glm::vec3(0, 0, 500));
    EXPECT_TRUE(far.VisibleX);
    EXPECT_FALSE(far.VisibleY);
    EXPECT_FLOAT_EQ(far.ViewPoint.y, 1720.0f);
    // On the edge is not inside.
    auto edge = view->GetViewPosition(centre);
    view->m_horizontalPadding = {edge.ScreenPoint.x, 0.0f};
    EXPECT_FALSE(view->GetViewPosition(centre).VisibleX);
}

}  // namespace
}  // namespace carlot::camera
