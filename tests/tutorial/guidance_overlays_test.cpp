#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "camera/camera_controller.h"
#include "camera/camera_rig.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "tutorial/cut_out_mask.h"
#include "tutorial/hold_and_drag_tutorial.h"
#include "ui/arrow_canvas_controller.h"
#include "ui/interface_fixture.h"
#include "ui/lot_view.h"
#include "ui/screen_loader.h"

namespace carlot::tutorial {
namespace {

using platform::ui::RectTransform;

/* The cut-out mask over a game button that fills the screen. */
class CutOutMaskTest : public ::testing::Test {
protected:
    CutOutMaskTest() {
        platform::GameObject* game = ui.scene.CreateObject("Game");
        game->AddComponent<platform::ui::Canvas>();
        platform::GameObject* below = ui.scene.CreateObject("Below", game);
        platform::ui::EnsureRectTransform(*below).SetAnchors({0, 0}, {1, 1});
        below->AddComponent<platform::ui::Image>();
        below->AddComponent<platform::ui::Button>()->onClick.Add(platform::ListenerKey{this, 1},
                                                                 [this] { ++gameTaps; });
        mask = ui::LoadScreen<CutOutMaskController>(ui.scene, "ui/cut_out_mask.json", nullptr);
        ui.Frames();
    }
    void TapAt(glm::vec2 point) {
        ui.system->Input().InjectTap(point);
        ui.Frames(2);
    }
    RectTransform* Rect(platform::Component* c) {
        return c->GetGameObject().GetComponent<RectTransform>();
    }

    ui::testing::InterfaceScene ui;
    CutOutMaskController* mask = nullptr;
    int gameTaps = 0;
};

TEST_F(CutOutMaskTest, WithoutAPivotTheHoleIsCentredOnThePoint) {
    ASSERT_NE(mask, nullptr);
    mask->SetMask({500.0f, 800.0f}, "ic_dot", glm::vec2(200.0f, 200.0f));
    ui.Frames();
    const platform::ui::Rect hole = Rect(mask->m_mask.Get())->GetScreenRect();
    EXPECT_NEAR(hole.x + hole.width / 2, 500.0f, 0.5f);
    EXPECT_NEAR(hole.y + hole.height / 2, 800.0f, 0.5f);
    EXPECT_EQ(mask->m_mask->Sprite(), "ic_dot");
    EXPECT_EQ(mask->ButtonImage()->Sprite(), "ic_dot");
    // The tap catcher lies on the hole.
    const platform::ui::Rect button = Rect(mask->m_maskButton.Get())->GetScreenRect();
    EXPECT_NEAR(button.x, hole.x, 0.5f);
    EXPECT_NEAR(button.width, hole.width, 0.5f);

    // With a pivot at the lower-left corner the hole starts at the point; the offset grows it.
    mask->ChangeSizeOffset({20.0f, 20.0f});
    mask->SetMask({100.0f, 100.0f}, "", std::nullopt, glm::vec2(0.0f, 0.0f));
    ui.Frames();
    const platform::ui::Rect corner = Rect(mask->m_mask.Get())->GetScreenRect();
    EXPECT_NEAR(corner.x, 100.0f, 0.5f);
    EXPECT_NEAR(corner.y, 100.0f, 0.5f);
    EXPECT_NEAR(Rect(mask->m_mask.Get())->Size().x, 220.0f, 0.5f);
}

TEST_F(CutOutMaskTest, TapsOnTheHolePassThroughAndTheDarkSwallowsTheRest) {
    mask->SetMask({540.0f, 960.0f}, "", glm::vec2(300.0f, 300.0f));
    ui.Frames();
    TapAt({540.0f, 960.0f});
    EXPECT_EQ(gameTaps, 1);
    TapAt({100.0f, 200.0f});  // on the dark layer
    EXPECT_EQ(gameTaps, 1);

    mask->m_clickable = false;
    TapAt({540.0f, 960.0f});
    EXPECT_EQ(gameTaps, 1);
}

TEST_F(CutOutMaskTest, TheFingerPointsFromTheHolesLowerRightCornerAndPulses) {
    mask->SetMask({400.0f, 600.0f}, "", glm::vec2(200.0f, 200.0f), std::nullopt, true, true);
    ui.Frames();
    TapImage* tap = mask->m_tapImage.Get();
    ASSERT_NE(tap, nullptr);
    EXPECT_TRUE(tap->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(tap->IsAnimating());
    const platform::ui::Rect hole = Rect(mask->m_mask.Get())->GetScreenRect();
    const glm::vec2 finger = tap->m_finger->GetPosition();
    EXPECT_NEAR(finger.x, hole.x + hole.width + 35.0f, 1.0f);
    EXPECT_NEAR(finger.y, hole.y + 60.0f, 1.0f);
    // Half a pulse later the flash shows, 0.1 s after that it is gone again.
    ui.Frames(31);
    EXPECT_TRUE(tap->FlashShown());
    ui.Frames(8);
    EXPECT_FALSE(tap->FlashShown());

    mask->SetEnableTapImage(false, false);
    EXPECT_FALSE(tap->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(tap->IsAnimating());
}

/* A hint object as a layout holds it: hand and circle under one parent, its fields set before
   it wakes. */
HoldAndDragTutorial* MakeHint(platform::Scene& scene, const std::string& name) {
    scene.BeginBatch();
    platform::GameObject* root = scene.CreateObject(name);
    auto* canvas = root->AddComponent<platform::ui::Canvas>();
    root->AddComponent<platform::ui::CanvasGroup>();
    platform::GameObject* holder = scene.CreateObject("Holder", root);
    platform::ui::EnsureRectTransform(*holder).SetLocalScale(glm::vec3(2.0f));
    auto& circle = platform::ui::EnsureRectTransform(*scene.CreateObject("Circle", holder));
    auto& hand = platform::ui::EnsureRectTransform(*scene.CreateObject("Hand", holder));
    auto* hint = root->AddComponent<HoldAndDragTutorial>();
    hint->Canvas = canvas;
    hint->Circle = &circle;
    hint->HandParent = &hand;
    canvas->SetEnabled(false);
    scene.EndBatch();
    return hint;
}

class HoldAndDragTest : public ::testing::Test {
protected:
    HoldAndDragTest() {
        ui.system->SetScreen({1080, 1920});
        hint = MakeHint(ui.scene, "HoldAndDrag");
        ui.Frames();
    }
    void Seconds(float s) { ui.Frames(static_cast<int>(s * 60.0f) + 1); }

    ui::testing::InterfaceScene ui;
    HoldAndDragTutorial* hint = nullptr;
};

TEST_F(HoldAndDragTest, ASecondHintRemovesItself) {
    platform::LogCapture log;
    HoldAndDragTutorial* second = MakeHint(ui.scene, "Second");
    ui.Frames();
    EXPECT_TRUE(log.Contains("Hold and drag tutorial destroyed", platform::LogLevel::Error));
    EXPECT_EQ(HoldAndDragTutorial::Of(ui.scene), hint);
    EXPECT_EQ(ui.scene.FindObjectsOfType<HoldAndDragTutorial>().size(), 1u);
    (void)second;
}

TEST_F(HoldAndDragTest, PresetsPlaceTheHintAtScreenPoints) {
    struct Case {
        const char* name;
        std::function<void(HoldAndDragTutorial&)> preset;
        glm::vec3 base;
        glm::vec3 target;
    };
    const std::vector<Case> cases = {
        {"up", [](HoldAndDragTutorial& h) { h.UpSwipe(); }, {540, 384, 0}, {540, 960, 0}},
        {"hold", [](HoldAndDragTutorial& h) { h.HoldTutorial(); }, {540, 480, 0}, {540, 480, 0}},
        {"down", [](HoldAndDragTutorial& h) { h.DownSwipe(); }, {540, 960, 0}, {540, 384, 0}},
        {"left to right",
         [](HoldAndDragTutorial& h) { h.LeftToRightSwipe(); },
         {200, 960, 0},
         {880, 960, 0}},
        {"right to left",
         [](HoldAndDragTutorial& h) { h.RightToLeftSwipe(); },
         {880, 960, 0},
         {200, 960, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.preset(*hint);
        EXPECT_EQ(hint->BasePosition(), c.base);
        EXPECT_EQ(hint->TargetPosition(), c.target);
    }
    hint->LeftToRightSwipe(0.25f);
    EXPECT_EQ(hint->BasePosition(), glm::vec3(200, 480, 0));
    EXPECT_EQ(hint->TargetPosition(), glm::vec3(880, 480, 0));
    // The height variant from right to left starts and ends off the screen.
    hint->RightToLeftSwipe(0.5f);
    EXPECT_EQ(hint->BasePosition(), glm::vec3(-200, 960, 0));
    EXPECT_EQ(hint->TargetPosition(), glm::vec3(1280, 960, 0));
}

TEST_F(HoldAndDragTest, ShowsAfterItsDelayUnlessThePlayerTouchesFirst) {
    auto* canvas = hint->Canvas.Get();
    // Its group starts transparent.
    EXPECT_FLOAT_EQ(hint->GetGameObject().GetComponent<platform::ui::CanvasGroup>()->Alpha(), 0.0f);
    hint->UpSwipe();
    Seconds(1.0f);
    EXPECT_FALSE(hint->IsEnable);
    Seconds(1.1f);
    EXPECT_TRUE(hint->IsEnable);
    EXPECT_TRUE(canvas->IsEnabled());
    // At the base point, at its first scale.
    const auto* holder = hint->Circle->Parent();
    EXPECT_NEAR(holder->GetPosition().x, 540.0f, 0.5f);
    EXPECT_NEAR(holder->GetPosition().y, 384.0f, 0.5f);
    EXPECT_FLOAT_EQ(holder->LocalScale().x, 2.0f);

    hint->InputStarted();
    EXPECT_FALSE(hint->IsEnable);
    EXPECT_FALSE(canvas->IsEnabled());
    hint->DownSwipe();
    Seconds(0.5f);
    hint->InputStarted();  // before the delay: it never shows
    Seconds(3.0f);
    EXPECT_FALSE(hint->IsEnable);

    // Immediate: no delay, and a touch does not send it away.
    hint->ActivateImmediateTutorial();
    hint->HoldTutorial();
    Seconds(0.05f);
    EXPECT_TRUE(hint->IsEnable);
    hint->InputStarted();
    EXPECT_TRUE(hint->IsEnable);
    hint->DeactivateImmediateTutorial();
    EXPECT_FLOAT_EQ(hint->TutorialDelayTime, 2.0f);
}

/* The arrow overlay over the game camera on a portrait screen; targets are placed by the
   screen point they appear at. */
class ArrowOverlayTest : public ::testing::Test {
protected:
    ArrowOverlayTest() {
        ui.system->SetScreen({1080, 1920});
        camera::BuildGameCamera(ui.scene, camera::CameraRigData{});
        rig = ui.scene.FindObjectOfType<camera::CameraController>();
        rig->Init({-100.0f, 100.0f}, 0.0f);
        arrows = ui::LoadScreen<ui::ArrowCanvasController>(ui.scene, "ui/arrows.json", nullptr);
        ui.Frames();
    }
    /* A new target 20 units in front of the camera at `screen` (pixels, origin bottom left). */
    platform::GameObject* TargetAt(glm::vec2 screen) {
        platform::GameObject* target = ui.scene.CreateObject("Target");
        target->SetPosition(WorldAt(screen));
        return target;
    }
    glm::vec3 WorldAt(glm::vec2 screen) {
        glm::vec3 origin;
        glm::vec3 direction;
        EXPECT_TRUE(ui::ScreenPointToRay(ui.scene, screen, origin, direction));
        return origin + 20.0f * direction;
    }
    /* The newest arrow's screen point and the turn of its image. */
    glm::vec2 ArrowPoint(size_t i = 0) {
        return glm::vec2(platform::ui::EnsureRectTransform(Arrow(i)).GetPosition());
    }
    float ArrowTurn(size_t i = 0) {
        return Arrow(i)
            .GetComponent<ui::ArrowController>()
            ->m_image->GetRectTransform()
            .LocalRotationDegrees();
    }
    platform::GameObject& Arrow(size_t i) { return *arrows->GetGameObject().GetChildren().at(i); }

    ui::testing::InterfaceScene ui;
    camera::CameraController* rig = nullptr;
    ui::ArrowCanvasController* arrows = nullptr;
};

TEST_F(ArrowOverlayTest, OneArrowPerTargetAndRemovingAStrangerChangesNothing) {
    platform::GameObject* target = TargetAt({540.0f, 960.0f});
    arrows->AddArrow(*target);
    arrows->AddArrow(*target);
    EXPECT_EQ(arrows->ArrowCount(), 1u);
    EXPECT_EQ(arrows->GetGameObject().GetChildren().size(), 1u);
    platform::GameObject* stranger = TargetAt({300.0f, 700.0f});
    arrows->RemoveArrow(*stranger);
    EXPECT_EQ(arrows->ArrowCount(), 1u);
    ui.Frames(30);
    EXPECT_NEAR(Arrow(0).GetLocalScale().x, 1.0f, 1e-3f);
    // Removed, its arrow shrinks away and is the one the next target gets.
    arrows->RemoveArrow(*target);
    ui.Frames(30);
    EXPECT_NEAR(Arrow(0).GetLocalScale().x, 0.0f, 1e-3f);
    arrows->AddArrow(*stranger);
    EXPECT_EQ(arrows->GetGameObject().GetChildren().size(), 1u);
    EXPECT_NEAR(ArrowPoint().x, 300.0f, 1.0f);
}

TEST_F(ArrowOverlayTest, TargetsOffTheViewArePointedAtFromItsEdgeTurnedUpAboveIt) {
    // The view: 60 pixels in from the sides, 260 up from the bottom, 220 down from the top.
    struct Case {
        const char* name;
        glm::vec2 target;
        glm::vec2 arrow;
        float turn;
    };
    const std::vector<Case> cases = {
        {"inside", {540, 960}, {540, 960}, 0},
        {"below the bottom edge", {500, 100}, {500, 260}, 0},
        {"under the screen", {700, -400}, {700, 260}, 0},
        {"above the top edge", {540, 1800}, {540, 1700}, 180},
        {"over the screen, to the left", {-300, 2400}, {60, 1700}, 180},
        {"right of the screen", {1500, 900}, {1020, 900}, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        arrows->AddArrow(*TargetAt(cases[i].target));
        EXPECT_NEAR(ArrowPoint(i).x, cases[i].arrow.x, 1.0f);
        EXPECT_NEAR(ArrowPoint(i).y, cases[i].arrow.y, 1.0f);
        // Half a turn reads as 180 or -180 degrees.
        EXPECT_NEAR(std::abs(ArrowTurn(i)), cases[i].turn, 1e-3f);
    }
}

TEST_F(ArrowOverlayTest, ArrowsFollowTheCameraNotATargetMovingByItself) {
    platform::GameObject* target = TargetAt({540.0f, 960.0f});
    arrows->AddArrow(*target);
    const glm::vec2 placed = ArrowPoint();

    // The target walks off while the camera stands still: the arrow stays where it was placed.
    target->SetPosition(WorldAt({540.0f, 1400.0f}));
    ui.Frames(10);
    EXPECT_NEAR(ArrowPoint().y, placed.y, 0.5f);

    // The camera moves: the arrow goes to where the target now is on the screen.
    rig->Init({-100.0f, 100.0f}, 2.0f);
    const std::optional<glm::vec3> now = ui::WorldToScreenPoint(ui.scene, target->GetPosition());
    ASSERT_TRUE(now.has_value());
    EXPECT_GT(std::abs(now->y - placed.y), 50.0f);
    EXPECT_NEAR(ArrowPoint().y, now->y, 1.0f);
    EXPECT_NEAR(ArrowPoint().x, now->x, 1.0f);

    // Switched off, the overlay stops following.
    arrows->GetGameObject().SetActive(false);
    rig->Init({-100.0f, 100.0f}, 0.0f);
    EXPECT_NEAR(ArrowPoint().y, now->y, 1.0f);
}

}  // namespace
}  // namespace carlot::tutorial
