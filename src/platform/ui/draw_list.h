#pragma once

// The interface's output for the renderer (src/platform/render): "platform/ui/draw_list.h".
// `UiSystem::BuildDrawList()` fills one `DrawList` per frame; the renderer draws its quads in
// order, last (on top of the 3D lot), with one shader for shapes and glyphs and the glyph atlas
// of `FontLibrary::Atlas()` (platform/ui/font_library.h) as its only texture.
// platform/ui/software_raster.h draws the same list on the processor: the reference for the
// shader (tests/ui/screen_picture_test.cpp writes ui_home.png and ui_tasks.png with it).

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/geometry.h"

namespace carlot::platform::ui {

/* What a quad shows: a signed-distance shape evaluated in the quad's own coordinates, or one
   glyph of the signed-distance atlas. */
enum class QuadKind : uint8_t { Shape = 0, Glyph = 1 };

/* The shapes an image can have. Distances are in screen pixels of the quad's `size`:
   Rect: the whole quad. RoundedRect: corners of `radius`. Circle: the largest circle in the
   quad. Ring: that circle minus an inner circle `thickness` smaller. Pill: rounded ends of half
   the shorter side. */
enum class ShapeKind : uint8_t { Rect = 0, RoundedRect = 1, Circle = 2, Ring = 3, Pill = 4 };

/* How much of a shape is drawn: none (all of it), a horizontal or vertical part, or a pie of
   the full turn. */
enum class FillMethod : uint8_t { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

/* One quad, already in screen space. Screen pixels have their origin at the lower-left corner of
   the render target and y pointing up (GL's window coordinates).

   A fragment shader needs, per fragment, `local` = the interpolated position inside the quad in
   pixels: (0, 0) at corners[0] and `size` at corners[2] (corners[1] is (size.x, 0)). Shapes:
   signed distance of `local` to the shape, coverage = clamp(0.5 - distance, 0, 1). Glyphs
   (letters, and icons of sprite images): sample the atlas (one channel) at the interpolated UV;
   distance in screen pixels = (sample - 0.5) * `sdfScale`; coverage = clamp(distance + 0.5 +
   `weight`, 0, 1); with `outlineWidth` > 0 the band down to -`outlineWidth` takes
   `outlineColor`. Both kinds: with a fill, fragments outside the filled part of `local` are
   dropped (radial: the angle about the centre, starting at the origin side, clockwise when
   `fillClockwise`); every fragment outside `clip` is dropped. Colours are not premultiplied;
   blend with source alpha. */
struct UiQuad {
    /* Corners counter-clockwise: lower-left, lower-right, upper-right, upper-left of the
       element before its rotation. */
    glm::vec2 corners[4];
    /* The quad's size in screen pixels (its local coordinates run from 0 to this). */
    glm::vec2 size{0.0f};
    Color color{1.0f};
    /* Screen rectangle outside which nothing is drawn (a scroll view's viewport). */
    Rect clip;
    QuadKind kind = QuadKind::Shape;
    ShapeKind shape = ShapeKind::Rect;
    FillMethod fillMethod = FillMethod::None;
    /* Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
       Radial360: 0 bottom, 1 right, 2 top, 3 left. */
    uint8_t fillOrigin = 0;
    bool fillClockwise = true;
    /* Fill amount 0..1 (1: the whole shape). */
    float fillAmount = 1.0f;
    /* RoundedRect corner radius, in screen pixels. */
    float radius = 0.0f;
    /* Ring width, in screen pixels. */
    float thickness = 0.0f;
    /* Glyphs: atlas coordinates (0..1, v down the atlas rows) at corners[0] and corners[2]. */
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    /* Glyphs: screen pixels per unit of atlas sample. */
    float sdfScale = 0.0f;
    /* Glyphs: extra thickness in screen pixels (bold style). */
    float weight = 0.0f;
    /* Glyphs: outline width in screen pixels and its colour (0: no outline). */
    float outlineWidth = 0.0f;
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
};

/* The quads of one canvas, a range of `DrawList::quads`. */
struct CanvasRange {
    int sortOrder = 0;
    uint32_t first = 0;
    uint32_t count = 0;
};

/* Everything the interface draws this frame, in painting order: canvases by sort order (then in
   the order they were created), inside a canvas parents before children, children in their
   order, a label's shadow before its glyphs. */
struct DrawList {
    std::vector<UiQuad> quads;
    std::vector<CanvasRange> canvases;
    /* The render target's size in pixels the quads are placed on. */
    int screenWidth = 0;
    int screenHeight = 0;
    /* Grows whenever the quads change; the same number means the same list. */
    uint64_t version = 0;
    /* Grows whenever the glyph atlas changes (a new font library: upload it again); 0 while
       there are no fonts. */
    uint64_t atlasVersion = 0;
};

}  // namespace carlot::platform::ui
