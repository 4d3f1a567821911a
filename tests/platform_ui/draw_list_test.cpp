#include <gtest/gtest.h>

#include "platform/ui/text_label.h"
#include "platform_ui/font_fixture.h"
#include "platform_ui/ui_fixture.h"

namespace carlot::platform::ui {
namespace {

using testing::GameFonts;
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

TEST(DrawList, LabelsDrawTheirShadowFirstAndSkipHiddenLetters) {
    UiScene ui(ScreenSize{1080, 1920});
    ui.system->SetFonts(testing::GameFonts());
    Canvas& canvas = ui.AddCanvas("Hud");
    RectTransform& rect = ui.AddElement(
        canvas, "m_cashText", Placement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 120}});
    auto* label = rect.GetGameObject().AddComponent<TextLabel>();
    label->SetText("<sprite=\"ic_coin\" index=0>12 <alpha=#00>34");
    label->SetFontSize(60.0f);
    label->SetOutlineWidth(0.1f);
    label->SetShadow(true, {0, 0, 0, 0.5f}, {0, -6});

    const DrawList& list = ui.system->BuildDrawList();
    EXPECT_GT(list.atlasVersion, 0u);
    // Coin, 1, 2 drawn twice (shadow, then letters); the blank and the hidden 3, 4 not at all.
    ASSERT_EQ(list.quads.size(), 6u);
    for (size_t i = 0; i < list.quads.size(); ++i) {
        SCOPED_TRACE(i);
        const UiQuad& quad = list.quads[i];
        EXPECT_EQ(quad.kind, QuadKind::Glyph);
        EXPECT_GT(quad.sdfScale, 0.0f);
        EXPECT_GT(quad.uvMax.x, quad.uvMin.x);
        EXPECT_GT(quad.uvMin.y, quad.uvMax.y);
        EXPECT_LE(quad.uvMax.x, 1.0f);
        if (i < 3) {
            EXPECT_EQ(quad.color, Color(0, 0, 0, 0.5f));
            // The shadow sits 6 units below its letter.
            EXPECT_NEAR(quad.corners[0].y, list.quads[i + 3].corners[0].y - 6.0f, 1e-3f);
        }
    }
    // The icon keeps its own colour and has no outline; letters get the outline.
    EXPECT_EQ(list.quads[3].color, GameFonts()->FindIcon("ic_coin")->color);
    EXPECT_FLOAT_EQ(list.quads[3].outlineWidth, 0.0f);
    EXPECT_FLOAT_EQ(list.quads[4].outlineWidth, 6.0f);
    EXPECT_EQ(list.quads[4].color, Color(1, 1, 1, 1));

    // Changing the text changes the list; setting the same text does not.
    const uint64_t version = list.version;
    label->SetText(label->Text());
    EXPECT_EQ(ui.system->BuildDrawList().version, version);
    label->SetText("1");
    EXPECT_EQ(ui.system->BuildDrawList().quads.size(), 2u);
}

}  // namespace
}  // namespace carlot::platform::ui
