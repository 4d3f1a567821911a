/*
 * Checks which pixels of a 200 x 200 image are painted under different fill settings and shapes.
 * Each probe builds the draw list again and rasterizes it onto a black picture, so a setting
 * changed on the image shows in the next probe. Settings stay on the image within a test, so later
 * checks start from what earlier ones left. Rows count upwards: y = 150 lies in the upper half.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/software_raster.h"
#include "platform_ui/ui_fixture.h"

namespace carlot::platform::ui {
namespace {

using testing::Placement;
using testing::UiScene;

// Coverage of one image of 200 x 200 pixels drawn alone, sampled at points inside it.
class Fills : public ::testing::Test {
protected:
    Fills()
        : image(
              ui.AddImage(canvas, "fill", Placement{{0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0}})) {}

    // True when the pixel at (x, y) of the image is painted.
    bool Painted(int x, int y) {
        // The picture starts with red at 0, so a red value above 0.5 can only come from the image.
        RgbaImage picture(200, 200, {0, 0, 0, 1});
        RasterizeDrawList(ui.system->BuildDrawList(), GlyphAtlas{}, picture);
        return picture.At(x, y).x > 0.5f;
    }

    // The order of these members matters: the canvas is made from the scene and the constructor
    // makes the image on that canvas.
    UiScene ui{ScreenSize{1080, 1920}};
    Canvas& canvas = ui.AddCanvas("Hud");
    Image& image;
};

TEST_F(Fills, HorizontalVerticalAndRadialFillsPaintTheirPartOnly) {
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        // Points (in the 200 x 200 image) and whether each is painted.
        std::vector<std::tuple<int, int, bool>> points;
    };
    // The meaning of the origin depends on the method: 0 and 1 are left and right for horizontal,
    // bottom and top for vertical, while radial counts 0 bottom, 1 right, 2 top. A quarter from
    // the right fills 50 of 200 pixels, from x = 150 on, so 180 is painted and 120 is not.
    const Case cases[] = {
        {"half from the left",
         FillMethod::Horizontal,
         0,
         true,
         0.5f,
         {{50, 100, true}, {150, 100, false}}},
        {"a quarter from the right",
         FillMethod::Horizontal,
         1,
         true,
         0.25f,
         {{180, 100, true}, {120, 100, false}}},
        {"a third from the bottom",
         FillMethod::Vertical,
         0,
         true,
         0.33f,
         {{100, 30, true}, {100, 100, false}}},
        {"from the top", FillMethod::Vertical, 1, true, 0.5f, {{100, 150, true}, {100, 50, false}}},
        // A quarter turn clockwise from the top: the upper-right quarter.
        {"radial quarter from the top",
         FillMethod::Radial360,
         2,
         true,
         0.25f,
         {{150, 150, true}, {50, 150, false}, {150, 50, false}, {50, 50, false}}},
        {"radial three quarters from the bottom",
         FillMethod::Radial360,
         0,
         true,
         0.75f,
         {{50, 50, true}, {50, 150, true}, {150, 150, true}, {150, 50, false}}},
        {"radial quarter anticlockwise from the right",
         FillMethod::Radial360,
         1,
         false,
         0.25f,
         {{150, 150, true}, {150, 50, false}}},
        {"empty", FillMethod::Radial360, 0, true, 0.0f, {{150, 150, false}, {50, 50, false}}},
        {"no fill", FillMethod::None, 0, true, 0.1f, {{190, 190, true}, {10, 10, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillClockwise(c.clockwise);
        image.SetFillAmount(c.amount);
        for (const auto& [x, y, painted] : c.points) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(Painted(x, y), painted);
        }
    }
}

TEST_F(Fills, ShapesCoverTheirOutlineOnly) {
    image.SetShape(ImageShape::Ring);
    image.SetThickness(20.0f);
    // The circle has radius 100 around (100, 100) and the band is 20 thick, so distances 80 to 100
    // are painted. This point is 90 away, the centre 0, and (5, 5) about 134.
    EXPECT_TRUE(Painted(100, 190));   // on the ring
    EXPECT_FALSE(Painted(100, 100));  // its hole
    EXPECT_FALSE(Painted(5, 5));      // outside the circle
    image.SetShape(ImageShape::RoundedRect);
    image.SetRadius(60.0f);
    // The corner's arc is centred on (60, 60); (4, 4) is about 79 from it, beyond the radius of
    // 60.
    EXPECT_FALSE(Painted(4, 4));
    EXPECT_TRUE(Painted(30, 100));
    image.SetShape(ImageShape::Pill);
    // With the pivot at zero the image shrinks towards the lower-left corner, so the pill covers
    // rows 0 to 80 and its middle is at y = 40.
    image.GetRectTransform().SetSizeDelta({200, 80});
    EXPECT_TRUE(Painted(100, 40));
    EXPECT_FALSE(Painted(3, 3));
}

}  // namespace
}  // namespace carlot::platform::ui
