#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/geometry.h"

namespace carlot::platform::ui {

struct CanvasNode;
class FontLibrary;
class RectTransform;

/* What a graphic needs to turn itself into quads. */
struct QuadContext {
    const CanvasNode& node;
    /* Screen pixels per reference unit along the element's axes (its scale on the screen). */
    float pixelScale = 1.0f;
    const FontLibrary* fonts = nullptr;
};

/* Base of everything drawn on a canvas: a colour, whether it catches touches (a ray target),
   and the quads it draws. */
class Graphic : public Component {
public:
    const Color& GetColor() const { return _color; }
    virtual void SetColor(const Color& color);
    /* A colour multiplied into the graphic's own (a button's look while not interactable). */
    const Color& Tint() const { return _tint; }
    void SetTint(const Color& tint);
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }
    /* The element's rectangle (added when the object has none). */
    RectTransform& GetRectTransform() const;

    /* Appends this frame's quads in screen space. */
    virtual void AppendQuads(const QuadContext& context, std::vector<UiQuad>& out) = 0;

    /* The look changed: the canvas draws again. */
    void SetVerticesDirty();

protected:
    void Awake() override;
    void OnEnable() override { SetVerticesDirty(); }
    void OnDisable() override { SetVerticesDirty(); }
    void OnDestroy() override;

    Color _color{1.0f};
    Color _tint{1.0f};
    bool _raycastTarget = true;
    RectTransform* _rect = nullptr;
};

/* What an image looks like: one of the distance-field shapes, or a named sprite (an icon of the
   icon font). */
enum class ImageShape { Rect, RoundedRect, Circle, Ring, Pill, Sprite };

/* An image: a coloured shape or sprite filling its rectangle, optionally only partly (fill
   amount with a horizontal, vertical or radial fill). */
class Image : public Graphic {
public:
    ImageShape Shape() const { return _shape; }
    void SetShape(ImageShape shape);
    /* RoundedRect corner radius, reference units. */
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    /* Ring width, reference units. */
    float Thickness() const { return _thickness; }
    void SetThickness(float thickness);
    /* The sprite's name (icons: "ic_coin", "ic_washing", ...); setting one makes the image a
       sprite image. */
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite);
    /* Sprites keep their aspect inside the rectangle. */
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve);

    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method);
    /* Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right,
       2 top, 3 left. */
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin);
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise);
    /* 0..1 (clamped). */
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

    void AppendQuads(const QuadContext& context, std::vector<UiQuad>& out) override;

private:
    /* A sprite of the icon font; false when the library has no such icon. */
    bool AppendIcon(const QuadContext& context, std::vector<UiQuad>& out) const;

    ImageShape _shape = ImageShape::Rect;
    float _radius = 0.0f;
    float _thickness = 10.0f;
    std::string _sprite;
    bool _preserveAspect = true;
    FillMethod _fillMethod = FillMethod::None;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _fillAmount = 1.0f;
};

/* The quad of a rectangle `rect` (local units) of a node, in screen space, clipped as the node
   is; colour, kind and shape left to the caller. */
UiQuad QuadFor(const CanvasNode& node, const Rect& rect);

}  // namespace carlot::platform::ui
