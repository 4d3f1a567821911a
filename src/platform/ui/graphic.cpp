/*
 * Turns a canvas node's rectangle into screen-space quads for shapes and icon glyphs. A graphic
 * ties itself to its object's rectangle in Awake, and setters that affect the look report through
 * SetVerticesDirty, which marks that rectangle changed. Image's AppendQuads tries the icon font
 * first for sprites and otherwise builds a distance-field shape; both paths start from QuadFor and
 * add at most one quad.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/font_library.h"
#include "platform/ui/rect_transform.h"

namespace carlot::platform::ui {

namespace {

// Without a mask nothing is clipped: a rectangle far larger than any screen.
constexpr Rect kNoClip{-1.0e7f, -1.0e7f, 2.0e7f, 2.0e7f};

}  // namespace

// Corners run lower-left, lower-right, upper-right, upper-left in local space. The size uses the
// lengths of the map's two axes, so rotation does not alter it: a quarter turn at scale 2 has a =
// 0, b = 2, and a width of 10 still gives 20.
UiQuad QuadFor(const CanvasNode& node, const Rect& rect) {
    UiQuad quad;
    const Affine2& w = node.world;
    quad.corners[0] = w.Apply(rect.Min());
    quad.corners[1] = w.Apply({rect.x + rect.width, rect.y});
    quad.corners[2] = w.Apply(rect.Max());
    quad.corners[3] = w.Apply({rect.x, rect.y + rect.height});
    quad.size = {std::hypot(w.a, w.b) * rect.width, std::hypot(w.c, w.d) * rect.height};
    quad.clip = node.clipped ? node.clip : kNoClip;
    return quad;
}

// ---- Graphic ----

RectTransform& Graphic::GetRectTransform() const {
    // Before Awake has stored the pointer, the rectangle is looked up on the object at each call.
    return _rect != nullptr ? *_rect : EnsureRectTransform(GetGameObject());
}

void Graphic::Awake() {
    _rect = &EnsureRectTransform(GetGameObject());
    // The first graphic to wake on a rectangle keeps the slot; later ones leave it alone.
    if (_rect->_graphic == nullptr) {
        _rect->_graphic = this;
    }
    SetVerticesDirty();
}

void Graphic::OnDestroy() {
    // Clears the slot only if this graphic holds it, so destroying a second one does not unhook
    // the first.
    if (_rect != nullptr && _rect->_graphic == this) {
        _rect->_graphic = nullptr;
    }
    SetVerticesDirty();
}

void Graphic::SetVerticesDirty() {
    // Setters may run before Awake; they then only store their value, and Awake itself marks the
    // change.
    if (_rect != nullptr) {
        _rect->MarkChanged();
    }
}

void Graphic::SetColor(const Color& color) {
    if (color != _color) {
        _color = color;
        SetVerticesDirty();
    }
}

void Graphic::SetTint(const Color& tint) {
    if (tint != _tint) {
        _tint = tint;
        SetVerticesDirty();
    }
}

// ---- Image ----

void Image::SetShape(ImageShape shape) {
    _shape = shape;
    SetVerticesDirty();
}

void Image::SetRadius(float radius) {
    _radius = radius;
    SetVerticesDirty();
}

void Image::SetThickness(float thickness) {
    _thickness = thickness;
    SetVerticesDirty();
}

void Image::SetSprite(std::string sprite) {
    _sprite = std::move(sprite);
    _shape = ImageShape::Sprite;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool preserve) {
    _preserveAspect = preserve;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
    _fillMethod = method;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
    _fillOrigin = origin;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool clockwise) {
    _fillClockwise = clockwise;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // Clamping before the comparison means 1.5 on a full image counts as no change.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount != _fillAmount) {
        _fillAmount = amount;
        SetVerticesDirty();
    }
}

bool Image::AppendIcon(const QuadContext& context, std::vector<UiQuad>& out) const {
    const Icon* icon = context.fonts != nullptr ? context.fonts->FindIcon(_sprite) : nullptr;
    if (icon == nullptr) {
        return false;
    }
    const CanvasNode& node = context.node;
    const Font& font = *icon->font;
    const Glyph& glyph = font.GlyphOrFallback(icon->codepoint);
    // The icon's em square (advance by ascent to descent) fitted into the rectangle.
    const Rect& r = node.localRect;
    // A glyph without advance is given one em, which avoids dividing by zero.
    const float emWidth = glyph.advance > 0.0f ? glyph.advance : 1.0f;
    const float emHeight = font.Ascent() - font.Descent();
    float sx = r.width / emWidth;
    float sy = r.height / emHeight;
    if (_preserveAspect) {
        sx = sy = std::min(sx, sy);
    }
    const glm::vec2 center = r.Center();
    // The pen position that centres the em box. With ascent 0.8, descent -0.2 and a rectangle 100
    // high from y = 0, sy is 100 and the baseline lands at 50 - 0.5 * 0.6 * 100 = 20.
    const glm::vec2 origin(center.x - 0.5f * emWidth * sx,
                           center.y - 0.5f * (font.Ascent() + font.Descent()) * sy);
    const Rect box{origin.x + glyph.boxMin.x * sx, origin.y + glyph.boxMin.y * sy,
                   (glyph.boxMax.x - glyph.boxMin.x) * sx, (glyph.boxMax.y - glyph.boxMin.y) * sy};
    UiQuad quad = QuadFor(node, box);
    quad.kind = QuadKind::Glyph;
    quad.uvMin = glyph.uvMin;
    quad.uvMax = glyph.uvMax;
    // One scale has to serve both axes, so a stretched icon takes the smaller.
    quad.sdfScale = font.SdfEm() * std::min(sx, sy) * context.pixelScale;
    quad.color = _color * _tint * icon->color;
    quad.color.w *= node.alpha;
    quad.fillMethod = _fillMethod;
    quad.fillOrigin = static_cast<uint8_t>(_fillOrigin);
    quad.fillClockwise = _fillClockwise;
    quad.fillAmount = _fillMethod == FillMethod::None ? 1.0f : _fillAmount;
    // An empty glyph adds no quad but still returns true, since the icon was found and the caller
    // must not draw the substitute shape.
    if (!glyph.empty) {
        out.push_back(quad);
    }
    return true;
}

void Image::AppendQuads(const QuadContext& context, std::vector<UiQuad>& out) {
    const CanvasNode& node = context.node;
    // The amount counts only with a fill method; without one, an amount of zero still draws the
    // whole image.
    if (_fillMethod != FillMethod::None && _fillAmount <= 0.0f) {
        return;
    }
    if (_shape == ImageShape::Sprite && AppendIcon(context, out)) {
        return;
    }
    UiQuad quad = QuadFor(node, node.localRect);
    quad.kind = QuadKind::Shape;
    quad.color = _color * _tint;
    quad.color.w *= node.alpha;
    quad.fillMethod = _fillMethod;
    quad.fillOrigin = static_cast<uint8_t>(_fillOrigin);
    quad.fillClockwise = _fillClockwise;
    quad.fillAmount = _fillMethod == FillMethod::None ? 1.0f : _fillAmount;
    switch (_shape) {
        case ImageShape::Rect:
            quad.shape = ShapeKind::Rect;
            break;
        case ImageShape::RoundedRect:
            quad.shape = ShapeKind::RoundedRect;
            quad.radius = _radius * context.pixelScale;
            break;
        case ImageShape::Circle:
            quad.shape = ShapeKind::Circle;
            break;
        case ImageShape::Ring:
            quad.shape = ShapeKind::Ring;
            quad.thickness = _thickness * context.pixelScale;
            break;
        case ImageShape::Pill:
            quad.shape = ShapeKind::Pill;
            break;
        case ImageShape::Sprite:
            // A sprite the icon font does not have: a soft rounded square in its colour.
            quad.shape = ShapeKind::RoundedRect;
            // The quad's size already includes the node's scale, so pixelScale is not applied here
            // as it is for the other radius: 40 by 100 gives 8.
            quad.radius = 0.2f * std::min(quad.size.x, quad.size.y);
            break;
    }
    out.push_back(quad);
}

}  // namespace carlot::platform::ui
