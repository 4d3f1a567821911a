#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace carlot::platform::ui {

/* An RGBA colour, each channel 0..1, not premultiplied. */
using Color = glm::vec4;

/* An axis-aligned rectangle: `x`, `y` its lower-left corner, `width`, `height` its size. */
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    /* The overlap of two rectangles (empty size when they do not meet). */
    Rect Intersect(const Rect& other) const {
        const float x0 = std::max(x, other.x);
        const float y0 = std::max(y, other.y);
        const float x1 = std::min(x + width, other.x + other.width);
        const float y1 = std::min(y + height, other.y + other.height);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    bool operator==(const Rect&) const = default;
};

/* A 2D affine map p' = [a c; b d] p + t: what a rectangle's rotation, scale and placement do
   to its points. */
struct Affine2 {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    glm::vec2 Apply(glm::vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /* Applies the linear part only (directions and sizes). */
    glm::vec2 ApplyVector(glm::vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    /* This map after `inner`: (this * inner)(p) = this(inner(p)). */
    Affine2 operator*(const Affine2& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    /* The inverse map; identity when this one squashes the plane (a zero scale). */
    Affine2 Inverse() const {
        const float det = a * d - b * c;
        if (std::abs(det) < 1e-12f) {
            return {};
        }
        const float inv = 1.0f / det;
        Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0.0f, 0.0f};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    bool IsIdentity() const {
        return a == 1.0f && b == 0.0f && c == 0.0f && d == 1.0f && tx == 0.0f && ty == 0.0f;
    }
    bool operator==(const Affine2&) const = default;

    /* Translate, then rotate by `degrees` counter-clockwise, then scale: T * R * S. */
    static Affine2 Compose(glm::vec2 translation, float degrees, glm::vec2 scale) {
        const float rad = degrees * 0.017453292519943295f;
        const float cs = degrees == 0.0f ? 1.0f : std::cos(rad);
        const float sn = degrees == 0.0f ? 0.0f : std::sin(rad);
        return {cs * scale.x, sn * scale.x,  -sn * scale.y,
                cs * scale.y, translation.x, translation.y};
    }
};

/* The axis-aligned box around a rectangle mapped by `map` (its four corners). */
inline Rect BoundsOf(const Affine2& map, const Rect& rect) {
    const glm::vec2 corners[4] = {map.Apply(rect.Min()), map.Apply({rect.x + rect.width, rect.y}),
                                  map.Apply(rect.Max()), map.Apply({rect.x, rect.y + rect.height})};
    glm::vec2 lo = corners[0];
    glm::vec2 hi = corners[0];
    for (const glm::vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

/* Parses "#RGB", "#RRGGBB" or "#RRGGBBAA" (the hash optional); nothing for anything else. */
std::optional<Color> ParseHexColor(std::string_view text);

}  // namespace carlot::platform::ui
