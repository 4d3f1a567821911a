/*
 * Works out where an interface element lies, from its anchors, pivot, size and the scene object's
 * scale and rotation. Setters store a value and call MarkChanged, which only dirties the canvas;
 * nothing is laid out there. Reads of the rectangle or the screen matrix go through CacheCurrent,
 * which has the canvas refresh and says whether the cached pair may be used; otherwise
 * ComputeUncached derives both from the chain of parents. SetPosition and SetSize run the same
 * formulas backwards, so they must change together with SizeIn and LocalMatrixIn.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/ui/canvas.h"

namespace carlot::platform::ui {

namespace {

glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, glm::vec2 t) {
    return a + (b - a) * t;
}

}  // namespace

RectTransform& EnsureRectTransform(GameObject& object) {
    if (auto* rect = object.GetComponent<RectTransform>()) {
        return *rect;
    }
    return *object.AddComponent<RectTransform>();
}

void RectTransform::Awake() {
    MarkChanged();
}

void RectTransform::OnDestroy() {
    if (Canvas* cached = _canvas.Get()) {
        cached->MarkDirty();
    }
    MarkChanged();
}

// The cached canvas is dirtied even when the cache is stale, as its tree may still hold this
// element. Only a version match proves that it is the current canvas too; otherwise the root is
// looked up by walking the parents. Off a canvas this does nothing.
void RectTransform::MarkChanged() {
    if (Canvas* cached = _canvas.Get()) {
        cached->MarkDirty();
        if (_cachedAt == cached->LayoutVersion()) {
            return;  // still in that canvas's tree: it is the one to rebuild
        }
    }
    if (Canvas* root = RootCanvas()) {
        root->MarkDirty();
    }
}

void RectTransform::SetAnchorMin(glm::vec2 anchor) {
    _anchorMin = anchor;
    MarkChanged();
}

void RectTransform::SetAnchorMax(glm::vec2 anchor) {
    _anchorMax = anchor;
    MarkChanged();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    _anchorMin = min;
    _anchorMax = max;
    MarkChanged();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    _pivot = pivot;
    MarkChanged();
}

void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
    // Writing the same value again leaves the canvas clean, so a caller may set it repeatedly
    // without causing a new layout.
    if (sizeDelta == _sizeDelta) {
        return;
    }
    _sizeDelta = sizeDelta;
    MarkChanged();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    if (position == _anchoredPosition) {
        return;
    }
    _anchoredPosition = position;
    MarkChanged();
}

void RectTransform::SetSize(glm::vec2 size) {
    const RectTransform* parent = Parent();
    const glm::vec2 parentSize = parent != nullptr ? parent->Size() : glm::vec2(0.0f);
    // SizeIn solved for sizeDelta: in a parent 400 wide with anchors at 0.25 and 0.75 the span is
    // 200, so a width of 300 stores 100. Without a parent the whole size is stored. The result
    // holds for the parent's present size; with spread anchors the element still stretches later.
    SetSizeDelta(size - parentSize * (_anchorMax - _anchorMin));
}

void RectTransform::SetLocalScale(glm::vec3 scale) {
    GetGameObject().SetLocalScale(scale);
    MarkChanged();
}

float RectTransform::LocalRotationDegrees() const {
    const glm::quat& q = GetGameObject().GetLocalRotation();
    // Angle about z of the rotation (the interface only turns about the screen axis).
    return glm::degrees(
        std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)));
}

void RectTransform::SetLocalRotationDegrees(float degrees) {
    GetGameObject().SetLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
    MarkChanged();
}

glm::vec2 RectTransform::SizeIn(const Rect& parentRect) const {
    // When both anchors coincide the span is zero and sizeDelta alone is the size.
    return parentRect.Size() * (_anchorMax - _anchorMin) + _sizeDelta;
}

Affine2 RectTransform::LocalMatrixIn(const Rect& parentRect) const {
    const glm::vec2 anchorMinPos = parentRect.Min() + parentRect.Size() * _anchorMin;
    const glm::vec2 anchorMaxPos = parentRect.Min() + parentRect.Size() * _anchorMax;
    // The pivot also picks the reference point between the two anchors, separately on each axis.
    // With the parent spanning -200 to 200 and anchors at 0.25 and 0.75, the anchors lie at -100
    // and 100, and a pivot of 0.25 gives -50.
    const glm::vec2 reference = Lerp(anchorMinPos, anchorMaxPos, _pivot);
    const glm::vec3 scale = GetGameObject().GetLocalScale();
    return Affine2::Compose(reference + _anchoredPosition, LocalRotationDegrees(),
                            glm::vec2(scale.x, scale.y));
}

RectTransform* RectTransform::Parent() const {
    // A root canvas ends the chain even if its object has a parent. So does a parent object
    // without a RectTransform, since the search does not skip over it.
    if (_ownCanvas != nullptr && _ownCanvas->IsRootCanvas()) {
        return nullptr;
    }
    GameObject* parent = GetGameObject().GetParent();
    return parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::SetParent(RectTransform* parent, bool worldPositionStays) {
    // Read before anything moves, because the old parents determine it.
    const glm::vec2 screen = worldPositionStays ? GetPosition() : glm::vec2(0.0f);
    // Called on both sides of the move: first for the canvas being left, then for the one being
    // joined. Resetting the handle in between makes the second call search the new parents instead
    // of stopping at the old canvas.
    MarkChanged();
    GetGameObject().SetParent(parent != nullptr ? &parent->GetGameObject() : nullptr, false);
    _canvas.Reset();
    MarkChanged();
    if (worldPositionStays) {
        // Only the pivot's screen point is restored. Size, scale and rotation follow from the new
        // parent.
        SetPosition(screen);
    }
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* root = nullptr;
    for (const GameObject* o = &GetGameObject(); o != nullptr; o = o->GetParent()) {
        if (auto* canvas = o->GetComponent<Canvas>()) {
            // The walk goes on after a match, so with nested canvases the topmost one wins.
            root = canvas;
        }
    }
    return root;
}

bool RectTransform::CacheCurrent() const {
    // The canvas this element was last laid out in, or (new or moved) the one above it now.
    Canvas* canvas = _canvas.Get();
    if (canvas == nullptr || _cachedAt != canvas->LayoutVersion()) {
        canvas = RootCanvas();
    }
    if (canvas == nullptr) {
        return false;
    }
    // The refresh may rewrite this element's handle and version, so they are compared only
    // afterwards. They still differ if the refresh did not reach this element, and the caller must
    // then compute without the cache.
    canvas->Refresh();
    return _canvas.Get() == canvas && _cachedAt == canvas->LayoutVersion();
}

void RectTransform::ComputeUncached(Rect& rect, Affine2& world) const {
    // The chain of elements from this one up to the top of its tree.
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r != nullptr; r = r->Parent()) {
        chain.push_back(r);
    }
    const RectTransform* top = chain.back();
    if (top->_ownCanvas != nullptr) {
        rect = top->_ownCanvas->RootRect();
        world = top->_ownCanvas->RootMatrix();
    } else {
        // Off a canvas the top element is laid out in a default rectangle, with no canvas matrix
        // applied.
        const glm::vec2 size = top->SizeIn(Rect{});
        rect = Rect{-top->_pivot.x * size.x, -top->_pivot.y * size.y, size.x, size.y};
        world = top->LocalMatrixIn(Rect{});
    }
    // Starts at the element just below the top and ends at this one; a chain of one skips the
    // loop. Inside, rect is still the parent's rectangle for both the matrix and the size, so it
    // may be overwritten only after both are taken.
    for (size_t i = chain.size() - 1; i-- > 0;) {
        const RectTransform* r = chain[i];
        world = world * r->LocalMatrixIn(rect);
        const glm::vec2 size = r->SizeIn(rect);
        rect = Rect{-r->_pivot.x * size.x, -r->_pivot.y * size.y, size.x, size.y};
    }
}

Rect RectTransform::GetRect() const {
    if (CacheCurrent()) {
        return _rect;
    }
    Rect rect;
    Affine2 world;
    ComputeUncached(rect, world);
    return rect;
}

Affine2 RectTransform::LocalToScreen() const {
    if (CacheCurrent()) {
        return _world;
    }
    Rect rect;
    Affine2 world;
    ComputeUncached(rect, world);
    return world;
}

void RectTransform::GetScreenCorners(glm::vec2 (&corners)[4]) const {
    Rect rect;
    Affine2 world;
    if (CacheCurrent()) {
        rect = _rect;
        world = _world;
    } else {
        ComputeUncached(rect, world);
    }
    corners[0] = world.Apply(rect.Min());
    corners[1] = world.Apply({rect.x + rect.width, rect.y});
    corners[2] = world.Apply(rect.Max());
    corners[3] = world.Apply({rect.x, rect.y + rect.height});
}

Rect RectTransform::GetScreenRect() const {
    if (CacheCurrent()) {
        return BoundsOf(_world, _rect);
    }
    Rect rect;
    Affine2 world;
    ComputeUncached(rect, world);
    return BoundsOf(world, rect);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    // Testing in local space keeps the answer exact for a turned element, where the box from
    // GetScreenRect would be too large.
    return GetRect().Contains(ScreenToLocalPoint(screen));
}

glm::vec2 RectTransform::GetPosition() const {
    return LocalToScreen().Apply(glm::vec2(0.0f));
}

void RectTransform::SetPosition(glm::vec3 screen) {
    const RectTransform* parent = Parent();
    if (parent == nullptr) {
        SetAnchoredPosition(glm::vec2(screen));
        return;
    }
    // The anchored position that puts the pivot on the point: the point in the parent's local
    // space minus the anchor reference point.
    const glm::vec2 inParent = parent->ScreenToLocalPoint(glm::vec2(screen));
    const Rect parentRect = parent->GetRect();
    const glm::vec2 anchorMinPos = parentRect.Min() + parentRect.Size() * _anchorMin;
    const glm::vec2 anchorMaxPos = parentRect.Min() + parentRect.Size() * _anchorMax;
    // LocalMatrixIn solved for the anchored position. If the parent spans -200 to 200, both
    // anchors are 0 and the point is at 50, the reference is -200 and 250 is stored.
    SetAnchoredPosition(inParent - Lerp(anchorMinPos, anchorMaxPos, _pivot));
}

}  // namespace carlot::platform::ui
