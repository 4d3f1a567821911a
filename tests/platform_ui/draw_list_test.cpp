#include <gtest/gtest.h>

#include "platform_ui/ui_fixture.h"

namespace carlot::platform::ui {
namespace {

using testing::Placement;
using testing::UiScene;

TEST(DrawList, CanvasesDrawBySortOrderAndGroupsFadeWhatIsBelowThem) {
    UiScene ui(ScreenSize{540, 960});
    Canvas& top = ui.AddCanvas("Top", 3);
    Canvas& bottom = ui.AddCanvas("Bottom", 1);
    Image& badge =
        ui.AddImage(top, "badge", Placement{{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}});
    badge.SetShape(ImageShape::RoundedRect);
    badge.SetRadius(20.0f);
    RectTransform& faded = ui.AddElement(bottom, "faded");
    faded.GetGameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Image& ring = ui.AddImage(faded, "ring");
    ring.SetShape(ImageShape::Ring);
    ring.SetColor({1, 0, 0, 0.8f});
    ring.SetFillMethod(FillMethod::Radial360);
    ring.SetFillAmount(0.25f);

    const DrawList& list = ui.system->BuildDrawList();
    ASSERT_EQ(list.quads.size(), 2u);
    ASSERT_EQ(list.canvases.size(), 2u);
    EXPECT_EQ(list.canvases[0].sortOrder, 1);
    EXPECT_EQ(list.canvases[1].sortOrder, 3);
    const UiQuad& first = list.quads[0];
    EXPECT_EQ(first.shape, ShapeKind::Ring);
    EXPECT_FLOAT_EQ(first.color.w, 0.4f);
    EXPECT_EQ(first.fillMethod, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(first.fillAmount, 0.25f);
    // The canvas is half the reference size: reference units become half pixels.
    const UiQuad& second = list.quads[1];
    EXPECT_EQ(second.shape, ShapeKind::RoundedRect);
    EXPECT_FLOAT_EQ(second.radius, 10.0f);
    EXPECT_FLOAT_EQ(second.size.x, 50.0f);
    EXPECT_FLOAT_EQ(second.corners[0].x, 5.0f);
    EXPECT_FLOAT_EQ(second.corners[2].y, 35.0f);

    // Nothing changed: the same list; a change: a new one without the faded part.
    const uint64_t version = list.version;
    EXPECT_EQ(ui.system->BuildDrawList().version, version);
    faded.GetGameObject().GetComponent<CanvasGroup>()->SetAlpha(0.0f);
    EXPECT_GT(ui.system->BuildDrawList().version, version);
    EXPECT_EQ(ui.system->BuildDrawList().quads.size(), 1u);
}

}  // namespace
}  // namespace carlot::platform::ui
