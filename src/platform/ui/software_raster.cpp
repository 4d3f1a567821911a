/*
 * Draws a list of quads into an RGBA image on the processor, in list order, so later quads blend
 * over earlier ones. For each quad, the pixel centres inside its clipped bounding box are mapped
 * back to a 0..1 position across the quad, and those outside the quad or its filled part are
 * dropped. The rest get a coverage from a signed distance, computed for shapes and sampled from
 * the atlas for glyphs, and that coverage scales the alpha used in blending. Screen y points up
 * while image rows run from the top, so Blend and At both flip the row.
 */
#include "platform/ui/software_raster.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace carlot::platform::ui {

namespace {

constexpr float kPi = 3.14159265358979f;

// Signed distance from `p`, measured from the box's centre, to a box with rounded corners: the box
// is shrunk by `radius`, and the radius is taken off the distance at the end. The first term
// counts outside the box, the second inside. With half (10, 5) and radius 0, the point (12, 0)
// gives q = (2, -5) and distance 2, and the centre gives -5.
float BoxDistance(glm::vec2 p, glm::vec2 half, float radius) {
    const glm::vec2 q = glm::abs(p) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Signed distance (pixels, negative inside) of a point in the quad's local coordinates.
float ShapeDistance(const UiQuad& quad, glm::vec2 local) {
    const glm::vec2 half = 0.5f * quad.size;
    const glm::vec2 p = local - half;
    // Caps radius and thickness: a 40 by 20 quad allows at most 10, which already rounds its short
    // ends completely.
    const float shorter = std::min(half.x, half.y);
    switch (quad.shape) {
        case ShapeKind::Rect:
            return BoxDistance(p, half, 0.0f);
        case ShapeKind::RoundedRect:
            return BoxDistance(p, half, std::min(quad.radius, shorter));
        case ShapeKind::Circle:
            return glm::length(p) - shorter;
        case ShapeKind::Ring: {
            const float thickness = std::min(quad.thickness, shorter);
            // Distance from the band's middle circle, less half its thickness. With `shorter` 10
            // and thickness 4 the middle circle has radius 8, so a point 10 from the centre gives
            // 0, exactly on the outer edge.
            return std::abs(glm::length(p) - (shorter - 0.5f * thickness)) - 0.5f * thickness;
        }
        case ShapeKind::Pill:
            return BoxDistance(p, half, shorter);
    }
    return 0.0f;
}

// Whether the point (0..1 across the quad) lies in the filled part.
bool Filled(const UiQuad& quad, glm::vec2 st) {
    const float amount = quad.fillAmount;
    switch (quad.fillMethod) {
        case FillMethod::None:
            return true;
        case FillMethod::Horizontal:
            return quad.fillOrigin == 0 ? st.x <= amount : st.x >= 1.0f - amount;
        case FillMethod::Vertical:
            return quad.fillOrigin == 0 ? st.y <= amount : st.y >= 1.0f - amount;
        case FillMethod::Radial360: {
            // Angle of the point counter-clockwise from +x, and where the origin side lies.
            const float angle = std::atan2(st.y - 0.5f, st.x - 0.5f);
            const float origins[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
            // Origins in order are bottom, right, top and left; values above 3 use the last one.
            const float start = origins[std::min<int>(quad.fillOrigin, 3)];
            float turned = quad.fillClockwise ? start - angle : angle - start;
            // fmod keeps the sign of its first operand, so two full turns are added to make it
            // positive. From the bottom origin going clockwise, a point on the right has -pi/2,
            // which becomes 3pi/2: it shows once the amount reaches 0.75.
            turned = std::fmod(turned + 4.0f * kPi, 2.0f * kPi);
            return turned <= amount * 2.0f * kPi;
        }
    }
    return true;
}

// Blends the four nearest texels into a value from 0 to 1. Texel centres lie at half positions,
// hence the -0.5: in an atlas 4 wide, uv.x 0.5 gives x = 1.5, an equal mix of texels 1 and 2.
// Neighbours beyond the border repeat the edge texel.
float SampleAtlas(const GlyphAtlas& atlas, glm::vec2 uv) {
    const float x = uv.x * static_cast<float>(atlas.width) - 0.5f;
    const float y = uv.y * static_cast<float>(atlas.height) - 0.5f;
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const auto texel = [&](int tx, int ty) {
        tx = std::clamp(tx, 0, atlas.width - 1);
        ty = std::clamp(ty, 0, atlas.height - 1);
        return static_cast<float>(atlas.pixels[static_cast<size_t>(ty * atlas.width + tx)]) /
               255.0f;
    };
    const float top = texel(x0, y0) * (1.0f - fx) + texel(x0 + 1, y0) * fx;
    const float bottom = texel(x0, y0 + 1) * (1.0f - fx) + texel(x0 + 1, y0 + 1) * fx;
    return top * (1.0f - fy) + bottom * fy;
}

// Source-over blending with a colour not premultiplied by its alpha. `x` and `y` must lie inside
// the image, which DrawQuad ensures by limiting its loops.
void Blend(RgbaImage& target, int x, int y, Color color) {
    if (color.w <= 0.0f) {
        return;
    }
    uint8_t* px =
        &target.pixels[static_cast<size_t>(((target.height - 1 - y) * target.width + x) * 4)];
    const float a = std::min(color.w, 1.0f);
    for (int c = 0; c < 3; ++c) {
        const float dst = static_cast<float>(px[c]) / 255.0f;
        px[c] = static_cast<uint8_t>(std::lround(255.0f * (color[c] * a + dst * (1.0f - a))));
    }
    const float dstA = static_cast<float>(px[3]) / 255.0f;
    px[3] = static_cast<uint8_t>(std::lround(255.0f * (a + dstA * (1.0f - a))));
}

void DrawQuad(const UiQuad& quad, const GlyphAtlas& atlas, RgbaImage& target) {
    const glm::vec2 origin = quad.corners[0];
    const glm::vec2 u = quad.corners[1] - origin;
    const glm::vec2 v = quad.corners[3] - origin;
    const float det = u.x * v.y - u.y * v.x;
    // A quad without area covers no pixel, and its determinant could not be divided by below.
    if (std::abs(det) < 1e-6f) {
        return;
    }
    glm::vec2 lo = quad.corners[0];
    glm::vec2 hi = quad.corners[0];
    for (const glm::vec2& c : quad.corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    // These bounds only limit which pixels are visited; the exact clip and quad tests follow for
    // each pixel centre.
    lo = glm::max(lo, quad.clip.Min());
    hi = glm::min(hi, quad.clip.Max());
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
    const int x1 = std::min(target.width - 1, static_cast<int>(std::ceil(hi.x)));
    const int y1 = std::min(target.height - 1, static_cast<int>(std::ceil(hi.y)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (!quad.clip.Contains(p)) {
                continue;
            }
            // The point's place across the quad (0..1 along each side).
            const glm::vec2 d = p - origin;
            // Solves d = st.x * u + st.y * v, so rotated and skewed quads work too. With u = (10,
            // 0), v = (0, 20) and d = (5, 5) the determinant is 200 and st is (0.5, 0.25).
            const glm::vec2 st((d.x * v.y - d.y * v.x) / det, (u.x * d.y - u.y * d.x) / det);
            if (st.x < 0.0f || st.y < 0.0f || st.x > 1.0f || st.y > 1.0f || !Filled(quad, st)) {
                continue;
            }
            Color color = quad.color;
            if (quad.kind == QuadKind::Shape) {
                // Edges are smoothed over one pixel: distance -0.5 is fully covered, 0 half and
                // 0.5 not at all.
                const float coverage =
                    std::clamp(0.5f - ShapeDistance(quad, st * quad.size), 0.0f, 1.0f);
                color.w *= coverage;
            } else {
                const glm::vec2 uv = quad.uvMin + (quad.uvMax - quad.uvMin) * st;
                // An atlas value of 0.5 is the letter's edge, and `sdfScale` turns the difference
                // into pixels: 0.6 at scale 8 lies 0.8 pixels inside.
                const float distance = (SampleAtlas(atlas, uv) - 0.5f) * quad.sdfScale;
                const float inner = std::clamp(distance + 0.5f + quad.weight, 0.0f, 1.0f);
                if (quad.outlineWidth > 0.0f) {
                    const float outer =
                        std::clamp(distance + 0.5f + quad.weight + quad.outlineWidth, 0.0f, 1.0f);
                    Color outline = quad.outlineColor;
                    // `inner` fades from the outline's colour to the letter's, while `outer`
                    // covers letter and outline together. The alpha is set separately because only
                    // it is scaled by `outer`.
                    const Color mixed = outline + (quad.color - outline) * inner;
                    color = mixed;
                    color.w = (outline.w + (quad.color.w - outline.w) * inner) * outer;
                } else {
                    color.w *= inner;
                }
            }
            Blend(target, x, y, color);
        }
    }
}

}  // namespace

RgbaImage::RgbaImage(int w, int h, Color fill)
    : width(w), height(h), pixels(static_cast<size_t>(w * h * 4)) {
    for (size_t i = 0; i < pixels.size(); i += 4) {
        for (int c = 0; c < 4; ++c) {
            pixels[i + static_cast<size_t>(c)] =
                static_cast<uint8_t>(std::lround(255.0f * std::clamp(fill[c], 0.0f, 1.0f)));
        }
    }
}

// The caller keeps `x` and `y` inside the image; y = 0 reads the last stored row.
Color RgbaImage::At(int x, int y) const {
    const uint8_t* px = &pixels[static_cast<size_t>(((height - 1 - y) * width + x) * 4)];
    return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
}

void RasterizeDrawList(const DrawList& list, const GlyphAtlas& atlas, RgbaImage& target) {
    for (const UiQuad& quad : list.quads) {
        DrawQuad(quad, atlas, target);
    }
}

}  // namespace carlot::platform::ui
