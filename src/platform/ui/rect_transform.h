#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui/geometry.h"

namespace carlot::platform::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutGroup;
class RectMask;

/* The rectangle of an interface element, placed inside its parent's rectangle.

   Its corners are pinned to fractions of the parent's rectangle (`anchorMin`, `anchorMax`); its
   size is the anchored span plus `sizeDelta`; `pivot` (fractions of its own size) is the point
   that sits at the anchor reference point plus `anchoredPosition`, and about which it turns
   (the object's local rotation about z) and scales (the object's local scale). Local
   coordinates have the pivot at the origin, x right, y up, in the canvas's reference units;
   screen coordinates are pixels of the render target from its lower-left corner, y up (on a
   screen-space canvas these are also the element's world coordinates).

   Layout is recomputed only when something changed: the setters here, the object's scale or
   rotation, activity, parents and children are noticed by the canvas at its next refresh. */
class RectTransform : public Component {
public:
    const glm::vec2& AnchorMin() const { return _anchorMin; }
    const glm::vec2& AnchorMax() const { return _anchorMax; }
    const glm::vec2& Pivot() const { return _pivot; }
    const glm::vec2& SizeDelta() const { return _sizeDelta; }
    const glm::vec2& AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchorMin(glm::vec2 anchor);
    void SetAnchorMax(glm::vec2 anchor);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 pivot);
    void SetSizeDelta(glm::vec2 sizeDelta);
    void SetAnchoredPosition(glm::vec2 position);
    /* Sets `sizeDelta` so that the rectangle gets this size with the current anchors. */
    void SetSize(glm::vec2 size);

    /* The object's local scale and its rotation about the screen axis, in degrees
       counter-clockwise (these live on the scene object, so tweens of either are seen). */
    glm::vec3 LocalScale() const { return GetGameObject().GetLocalScale(); }
    void SetLocalScale(glm::vec3 scale);
    float LocalRotationDegrees() const;
    void SetLocalRotationDegrees(float degrees);

    /* The rectangle in local coordinates (pivot at the origin). */
    Rect GetRect() const;
    glm::vec2 Size() const { return GetRect().Size(); }
    /* Local coordinates to screen pixels and back. */
    Affine2 LocalToScreen() const;
    Affine2 ScreenToLocal() const { return LocalToScreen().Inverse(); }
    glm::vec2 LocalToScreenPoint(glm::vec2 local) const { return LocalToScreen().Apply(local); }
    glm::vec2 ScreenToLocalPoint(glm::vec2 screen) const { return ScreenToLocal().Apply(screen); }
    /* The four corners in screen pixels, counter-clockwise from the lower-left one. */
    void GetScreenCorners(glm::vec2 (&corners)[4]) const;
    /* The screen-aligned box around the four corners. */
    Rect GetScreenRect() const;
    bool ContainsScreenPoint(glm::vec2 screen) const;

    /* The pivot in screen pixels (the element's world position on a screen-space canvas). */
    glm::vec2 GetPosition() const;
    /* Moves the element so that its pivot lands on this screen point (z is ignored). */
    void SetPosition(glm::vec3 screen);
    void SetPosition(glm::vec2 screen) { SetPosition(glm::vec3(screen, 0.0f)); }

    /* The parent element, or nullptr at the top of a canvas. */
    RectTransform* Parent() const;
    /* Re-parents; with `worldPositionStays` the element keeps its place on the screen (its
       anchored position is recomputed), else its anchored values are kept. Use this rather
       than GameObject::SetParent for interface objects, so the canvas hears of it at once. */
    void SetParent(RectTransform* parent, bool worldPositionStays = false);

    /* The canvas at the top of this element's tree (nullptr when not under a canvas). */
    Canvas* RootCanvas() const;
    /* The element's place in its canvas's tree: the rectangle and matrix of the last refresh
       are current. Engine use. */
    void MarkChanged();

    /* Components of the same object the canvas reads, kept by them. */
    Graphic* GetGraphic() const { return _graphic; }
    CanvasGroup* GetGroup() const { return _group; }
    RectMask* GetMask() const { return _mask; }
    LayoutGroup* GetLayoutGroup() const { return _layoutGroup; }

protected:
    bool ShapesLayout() const override { return true; }
    void Awake() override;
    void OnEnable() override { MarkChanged(); }
    void OnDisable() override { MarkChanged(); }
    void OnDestroy() override;

private:
    friend class Canvas;
    friend class Graphic;
    friend class CanvasGroup;
    friend class RectMask;
    friend class LayoutGroup;

    /* Size and local placement inside a parent rectangle (in the parent's local space). */
    glm::vec2 SizeIn(const Rect& parentRect) const;
    Affine2 LocalMatrixIn(const Rect& parentRect) const;
    /* Walks up to the canvas without the canvas's cache (elements off a canvas, or on one
       whose tree is not built). */
    void ComputeUncached(Rect& rect, Affine2& world) const;
    bool CacheCurrent() const;

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _sizeDelta{100.0f};
    glm::vec2 _anchoredPosition{0.0f};

    // Written by the canvas at its refresh.
    Handle<Canvas> _canvas;
    Rect _rect;
    Affine2 _world;
    uint64_t _cachedAt = 0;  // the canvas's layout version the cache belongs to

    Canvas* _ownCanvas = nullptr;  // a canvas on this very object
    Graphic* _graphic = nullptr;
    CanvasGroup* _group = nullptr;
    RectMask* _mask = nullptr;
    LayoutGroup* _layoutGroup = nullptr;
};

/* The RectTransform of an object, added when it has none. */
RectTransform& EnsureRectTransform(GameObject& object);

}  // namespace carlot::platform::ui
