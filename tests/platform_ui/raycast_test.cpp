/*
 * Checks which interface element a screen point reaches. RaycastOrder stacks two canvases over the
 * middle of the screen and asks what is hit as sort order and touch settings change; the two tests
 * after it use one canvas each, for clipping by a mask and for the shape of a turned element.
 * HitName turns a hit into a name, or "(nothing)" for a miss, so that results compare as text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform_ui/ui_fixture.h"

namespace carlot::platform::ui {
namespace {

using testing::Placement;
using testing::UiScene;

std::string HitName(const RaycastHit& hit) {
    return hit ? hit.object->GetName() : std::string("(nothing)");
}

// Two overlapping canvases with overlapping images: what a tap in the middle of the screen
// reaches as parts of the stack stop catching touches.
class RaycastOrder : public ::testing::Test {
protected:
    RaycastOrder()
        : lot(ui.AddCanvas("Lot", 0)),
          popup(ui.AddCanvas("Popup", 5)),
          ground(ui.AddImage(lot, "ground", Placement{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}})),
          below(ui.AddImage(lot, "below")),
          above(ui.AddImage(lot, "above")),
          panel(ui.AddImage(popup, "panel",
                            Placement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300}})) {}

    RaycastHit Tap() { return ui.system->Raycast({540, 960}); }

    // Members are constructed in this order: `ui` must exist before the canvases made in it, and
    // `below` before `above`, so that `above` is the later sibling.
    UiScene ui;
    Canvas& lot;
    Canvas& popup;
    Image& ground;
    Image& below;
    Image& above;
    Image& panel;
};

TEST_F(RaycastOrder, HigherSortOrderThenLaterSiblingIsOnTop) {
    EXPECT_EQ(HitName(Tap()), "panel");
    popup.SetSortOrder(-1);
    EXPECT_EQ(HitName(Tap()), "above");
    std::vector<std::string> all;
    for (const RaycastHit& hit : ui.system->RaycastAll({540, 960})) {
        all.push_back(HitName(hit));
    }
    // The hits run from front to back. Sort order counts first, so at -1 the panel comes last
    // although its canvas was added later.
    EXPECT_EQ(all, (std::vector<std::string>{"above", "below", "ground", "panel"}));
}

TEST_F(RaycastOrder, ElementsThatDoNotCatchTouchesArePassedThrough) {
    struct Step {
        const char* what;
        std::function<void()> make;
        const char* expected;
    };
    CanvasGroup* group = popup.GetGameObject().AddComponent<CanvasGroup>();
    // The steps build on each other. The lot canvas stays disabled, so hiding the popup at the end
    // leaves nothing to hit.
    const Step steps[] = {
        {"group blocks rays", [] {}, "panel"},
        // A fully transparent group still catches touches while it blocks rays.
        {"transparent group", [&] { group->SetAlpha(0.0f); }, "panel"},
        {"group lets rays through", [&] { group->SetBlocksRaycasts(false); }, "above"},
        {"image is no ray target", [&] { above.SetRaycastTarget(false); }, "below"},
        {"image switched off", [&] { below.SetEnabled(false); }, "ground"},
        {"lot canvas disabled", [&] { lot.SetEnabled(false); }, "(nothing)"},
        {"popup group blocks again", [&] { group->SetBlocksRaycasts(true); }, "panel"},
        {"popup object hidden", [&] { popup.GetGameObject().SetActive(false); }, "(nothing)"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.make();
        EXPECT_EQ(HitName(Tap()), step.expected);
    }
}

TEST(Raycast, MaskClipsTouchesToItsRectangle) {
    UiScene ui;
    Canvas& canvas = ui.AddCanvas("Hud");
    RectTransform& viewport = ui.AddElement(
        canvas, "viewport", Placement{{0, 0}, {0, 0}, {0, 0}, {400, 400}, {100, 100}});
    viewport.GetGameObject().AddComponent<RectMask>();
    // A row that sticks out above the viewport.
    ui.AddImage(viewport, "row", Placement{{0, 1}, {1, 1}, {0.5f, 0}, {0, 200}, {0, -100}});
    // The mask covers y 100 to 500 and the row 400 to 600, so 450 lies in both and 550 in the row
    // alone.
    EXPECT_EQ(HitName(ui.system->Raycast({300, 450})), "row");
    EXPECT_EQ(HitName(ui.system->Raycast({300, 550})), "(nothing)");
}

TEST(Raycast, TurnedElementsAreHitInsideTheirShapeOnly) {
    UiScene ui;
    Canvas& canvas = ui.AddCanvas("Hud");
    Image& bar =
        ui.AddImage(canvas, "bar", Placement{{0, 0}, {0, 0}, {0.5f, 0.5f}, {400, 40}, {500, 500}});
    bar.GetRectTransform().SetLocalRotationDegrees(45.0f);
    EXPECT_EQ(HitName(ui.system->Raycast({560, 560})), "bar");
    // Inside the turned bar's box on screen, but off the bar itself.
    EXPECT_EQ(HitName(ui.system->Raycast({640, 500})), "(nothing)");
}

}  // namespace
}  // namespace carlot::platform::ui
