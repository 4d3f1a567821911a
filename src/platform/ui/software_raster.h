#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/draw_list.h"
#include "platform/ui/font_library.h"

namespace carlot::platform::ui {

/* An RGBA picture, 8 bits a channel, rows from the top. */
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    RgbaImage() = default;
    RgbaImage(int w, int h, Color fill);
    /* The pixel at screen coordinates (origin lower-left, y up). */
    Color At(int x, int y) const;
};

/* Draws a draw list over `target` on the processor, quad by quad, exactly as the draw list's
   rules say (shapes by signed distance, glyphs from the atlas, fills, clips, outlines, source
   alpha blending). The reference for the GPU shader, and pictures of the interface in headless
   runs and tests. Slow: for pictures, not frames. */
void RasterizeDrawList(const DrawList& list, const GlyphAtlas& atlas, RgbaImage& target);

}  // namespace carlot::platform::ui
