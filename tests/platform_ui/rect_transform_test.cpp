#include <gtest/gtest.h>

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform_ui/ui_fixture.h"

namespace carlot::platform::ui {
namespace {

using testing::Placement;
using testing::UiScene;

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.width, expected.width, 0.01f);
    EXPECT_NEAR(actual.height, expected.height, 0.01f);
}

TEST(RenderSize, IsThreeQuartersOfTheNativeScreenTruncated) {
    EXPECT_EQ(RenderSizeFor(1080, 2340), (ScreenSize{810, 1755}));
    EXPECT_EQ(RenderSizeFor(1441, 3201), (ScreenSize{1080, 2400}));
}

// One layout on three phone shapes: the width-matching scaler keeps the reference width of
// 1080 units across the screen, so the canvas only grows taller.
TEST(CanvasScaler, WidthMatchingPlacesAnchoredElementsOnEveryScreen) {
    struct Case {
        int nativeWidth, nativeHeight;
        float scale;         // screen pixels per reference unit
        float canvasHeight;  // in reference units
    };
    const Case cases[] = {
        {720, 1280, 0.5f, 1920.0f},
        {1080, 2340, 0.75f, 2340.0f},
        {1440, 3200, 1.0f, 2400.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nativeWidth) + "x" + std::to_string(c.nativeHeight));
        UiScene ui(RenderSizeFor(c.nativeWidth, c.nativeHeight));
        Canvas& canvas = ui.AddCanvas("Hud");
        // Top-right corner button, a bottom bar stretched across, a full-screen backdrop and
        // a centred popup.
        RectTransform& corner = ui.AddElement(
            canvas, "corner", Placement{{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -30}});
        RectTransform& bar =
            ui.AddElement(canvas, "bar", Placement{{0, 0}, {1, 0}, {0.5f, 0}, {-40, 150}, {0, 10}});
        RectTransform& backdrop =
            ui.AddElement(canvas, "backdrop", Placement{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}});
        RectTransform& popup = ui.AddElement(
            canvas, "popup",
            Placement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 400}, {0, 100}});

        const float s = c.scale;
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(), s);
        const float w = 1080.0f * s;
        const float h = c.canvasHeight * s;
        ExpectRect(canvas.GetGameObject().GetComponent<RectTransform>()->GetScreenRect(),
                   {0, 0, w, h});
        ExpectRect(corner.GetScreenRect(),
                   {(1080 - 20 - 200) * s, h - (30 + 100) * s, 200 * s, 100 * s});
        ExpectRect(bar.GetScreenRect(), {20 * s, 10 * s, 1040 * s, 150 * s});
        ExpectRect(backdrop.GetScreenRect(), {0, 0, w, h});
        ExpectRect(popup.GetScreenRect(),
                   {w / 2 - 300 * s, h / 2 + 100 * s - 200 * s, 600 * s, 400 * s});
        // The popup's size in its own units does not depend on the screen.
        EXPECT_FLOAT_EQ(popup.GetRect().width, 600.0f);
        EXPECT_FLOAT_EQ(bar.GetRect().width, 1040.0f);
    }
}

TEST(CanvasScaler, MatchingHeightFollowsTheScreenHeight) {
    UiScene ui(ScreenSize{1080, 2400});
    Canvas& canvas = ui.AddCanvas("Hud");
    auto* scaler = canvas.GetGameObject().GetComponent<CanvasScaler>();
    scaler->SetMatchWidthOrHeight(1.0f);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2400.0f / 1920.0f);
    scaler->SetMatchWidthOrHeight(0.5f);
    EXPECT_NEAR(canvas.ScaleFactor(), std::sqrt(2400.0f / 1920.0f), 1e-5f);
}

TEST(RectTransform, NestedPivotRotationAndScaleMapLocalPointsToTheScreen) {
    UiScene ui;
    Canvas& canvas = ui.AddCanvas("Hud");
    RectTransform& panel =
        ui.AddElement(canvas, "panel", Placement{{0, 0}, {0, 0}, {0, 0}, {400, 200}, {100, 100}});
    // A child pinned to the panel's right edge, turned a quarter and doubled.
    RectTransform& badge = ui.AddElement(
        panel, "badge", Placement{{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {50, 20}, {0, 0}});
    badge.SetLocalRotationDegrees(90.0f);
    badge.SetLocalScale({2, 2, 1});

    EXPECT_NEAR(badge.GetPosition().x, 500.0f, 1e-3f);
    EXPECT_NEAR(badge.GetPosition().y, 200.0f, 1e-3f);
    // Turned a quarter: its 100 x 40 pixels on screen stand upright.
    ExpectRect(badge.GetScreenRect(), {480, 150, 40, 100});
    const glm::vec2 local = badge.ScreenToLocalPoint({500, 250});
    EXPECT_NEAR(local.x, 25.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
    EXPECT_TRUE(badge.ContainsScreenPoint({495, 240}));
    EXPECT_FALSE(badge.ContainsScreenPoint({530, 200}));

    // Placing by screen position keeps the anchors and changes the anchored position.
    badge.SetPosition(glm::vec2(300, 400));
    EXPECT_NEAR(badge.GetPosition().x, 300.0f, 1e-3f);
    EXPECT_NEAR(badge.GetPosition().y, 400.0f, 1e-3f);
    EXPECT_NEAR(badge.AnchoredPosition().x, -200.0f, 1e-3f);
    EXPECT_NEAR(badge.AnchoredPosition().y, 200.0f, 1e-3f);

    // Re-parenting with the world position kept.
    badge.SetParent(canvas.GetGameObject().GetComponent<RectTransform>(), true);
    EXPECT_NEAR(badge.GetPosition().x, 300.0f, 1e-3f);
    EXPECT_NEAR(badge.GetPosition().y, 400.0f, 1e-3f);
}

TEST(Canvas, LaysOutAgainOnlyWhenSomethingChanged) {
    UiScene ui;
    Canvas& canvas = ui.AddCanvas("Hud");
    RectTransform& panel = ui.AddElement(canvas, "panel");
    ui.system->Refresh();
    const uint64_t built = canvas.LayoutVersion();
    ui.system->Refresh();
    ui.system->BuildDrawList();
    EXPECT_EQ(canvas.LayoutVersion(), built);

    // Changes made on the scene object behind the element's back are noticed too.
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    GameObject* late = nullptr;
    const Change changes[] = {
        {"size",
         [&] {
             panel.SetSizeDelta({300, 300});
         }},
        {"object scale",
         [&] {
             panel.GetGameObject().SetLocalScale({0.96f, 0.96f, 1});
         }},
        {"object rotation",
         [&] { panel.GetGameObject().SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 0, 1))); }},
        {"object hidden", [&] { panel.GetGameObject().SetActive(false); }},
        {"new child", [&] { late = ui.scene.CreateObject("late", &panel.GetGameObject()); }},
        {"child moved to another parent", [&] { late->SetParent(&canvas.GetGameObject()); }},
        {"child removed",
         [&] {
             ui.scene.Destroy(late);
             ui.scene.RunFrame(0.02f);
         }},
        {"screen",
         [&] {
             ui.system->SetScreen({720, 1280});
         }},
    };
    uint64_t before = canvas.LayoutVersion();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        ui.system->Refresh();
        EXPECT_GT(canvas.LayoutVersion(), before);
        before = canvas.LayoutVersion();
        ui.system->Refresh();
        EXPECT_EQ(canvas.LayoutVersion(), before);
    }
    EXPECT_NE(late, nullptr);
}

/* The turning and growing of things that are no interface element (every car on the road,
   its wheels) does not make the canvases compare their trees; an element's own does, also on
   an object that became an element after it was made. */
TEST(Canvas, OnlyElementsTurningOrScalingCountAsChanges) {
    UiScene ui;
    Canvas& canvas = ui.AddCanvas("Hud");
    ui.AddElement(canvas, "panel");
    ui.system->Refresh();
    GameObject* car = ui.scene.CreateObject("car");
    const uint64_t before = ui.scene.TreeChanges();
    car->SetLocalRotation(glm::angleAxis(0.3f, glm::vec3(0, 1, 0)));
    car->SetLocalScale({1.1f, 1.1f, 1.1f});
    EXPECT_EQ(ui.scene.TreeChanges(), before);
    car->SetActive(false);  // switching on or off counts for every object
    EXPECT_GT(ui.scene.TreeChanges(), before);

    GameObject* badge = ui.scene.CreateObject("badge", &canvas.GetGameObject());
    badge->AddComponent<RectTransform>()->SetSizeDelta({40, 40});
    ui.system->Refresh();
    const uint64_t laidOut = canvas.LayoutVersion();
    badge->SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 0, 1)));
    ui.system->Refresh();
    EXPECT_GT(canvas.LayoutVersion(), laidOut);
}

}  // namespace
}  // namespace carlot::platform::ui
