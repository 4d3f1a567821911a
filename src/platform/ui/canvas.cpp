/*
 * Flattens the object tree under a canvas into a depth-first node list holding rectangles,
 * matrices, visibility, opacity and clipping. Setters on canvases, scalers, groups and masks mark
 * that list stale; Refresh then compares the dirty flag, screen, scale and noted object state, and
 * rebuilds the list only when one differs. The walk passes inherited state from parent to child
 * and writes each result back to its RectTransform. Components register themselves on the
 * RectTransform when they wake and withdraw on destruction, which lets the walk read them without
 * a component lookup.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace carlot::platform::ui {

namespace {

// Fingerprint of the direct children. Multiplying before each addition makes the order count, so
// swapping two siblings changes the value as adding or removing one does; unsigned overflow simply
// wraps.
uint64_t ChildHash(const GameObject& object) {
    uint64_t hash = object.GetChildren().size();
    for (const GameObject* child : object.GetChildren()) {
        hash = hash * 1099511628211ull + reinterpret_cast<uintptr_t>(child);
    }
    return hash;
}

}  // namespace

// Fractions are cut off, not rounded: 1919 at scale 0.5 gives 959.
ScreenSize RenderSizeFor(int nativeWidth, int nativeHeight, float scale) {
    return {static_cast<int>(static_cast<float>(nativeWidth) * scale),
            static_cast<int>(static_cast<float>(nativeHeight) * scale)};
}

// ---- Canvas ----

void Canvas::Awake() {
    RectTransform& rect = EnsureRectTransform(GetGameObject());
    rect._ownCanvas = this;
    _scaler = GetGameObject().GetComponent<CanvasScaler>();
    if (auto* system = GetScene().GetService<UiSystem>()) {
        system->AddCanvas(this);
    }
    MarkDirty();
}

void Canvas::OnEnable() {
    MarkDirty();
    if (auto* system = GetScene().GetService<UiSystem>()) {
        system->CanvasChanged();
    }
    // A canvas inside another one shows or hides part of that one's tree.
    if (auto* rect = GetGameObject().GetComponent<RectTransform>()) {
        rect->MarkChanged();
    }
}

void Canvas::OnDisable() {
    // Hiding needs the same invalidation as showing, as the walk reads the enabled flag afresh.
    OnEnable();
}

void Canvas::OnDestroy() {
    if (auto* rect = GetGameObject().GetComponent<RectTransform>(); rect != nullptr) {
        rect->_ownCanvas = nullptr;
    }
    if (auto* system = GetScene().GetService<UiSystem>()) {
        system->RemoveCanvas(this);
    }
}

void Canvas::SetSortOrder(int order) {
    if (order == _sortOrder) {
        return;
    }
    _sortOrder = order;
    if (auto* system = GetScene().GetService<UiSystem>()) {
        system->CanvasChanged();
    }
}

bool Canvas::IsRootCanvas() const {
    for (const GameObject* o = GetGameObject().GetParent(); o != nullptr; o = o->GetParent()) {
        if (o->GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

ScreenSize Canvas::Screen() const {
    if (const auto* system = GetScene().GetService<UiSystem>()) {
        return system->Screen();
    }
    return ScreenSize{};
}

float Canvas::ScaleFactor() const {
    return _scaler != nullptr ? _scaler->ScaleFactorFor(Screen()) : 1.0f;
}

Rect Canvas::RootRect() const {
    const ScreenSize screen = Screen();
    const float scale = ScaleFactor();
    const glm::vec2 size(static_cast<float>(screen.width) / scale,
                         static_cast<float>(screen.height) / scale);
    // The canvas origin is the screen centre. A 1920 by 1080 screen at scale 2 gives {-480, -270,
    // 960, 540}.
    return {-0.5f * size.x, -0.5f * size.y, size.x, size.y};
}

Affine2 Canvas::RootMatrix() const {
    const ScreenSize screen = Screen();
    const float scale = ScaleFactor();
    // Undoes the division and centring of RootRect: with the same screen and scale, x = -480 lands
    // at -480 * 2 + 960 = 0.
    return Affine2::Compose(
        {0.5f * static_cast<float>(screen.width), 0.5f * static_cast<float>(screen.height)}, 0.0f,
        {scale, scale});
}

// Compares only what the nodes noted about their objects: active flag, scale, rotation and
// children. A changed group, mask or scaler is not seen here and must mark the canvas dirty.
bool Canvas::NoticeChanges() const {
    for (const CanvasNode& node : _nodes) {
        const GameObject& object = node.rect->GetGameObject();
        if (object.IsDestroyed() || object.IsActiveSelf() != node.activeSelf ||
            object.GetLocalScale() != node.scale || object.GetLocalRotation() != node.rotation ||
            ChildHash(object) != node.childHash) {
            return true;
        }
    }
    return false;
}

bool Canvas::Refresh() {
    const ScreenSize screen = Screen();
    const float scale = ScaleFactor();
    // The tree was compared or built at `_comparedAt` changes: with none since, the objects
    // still stand as the nodes noted them.
    const uint64_t changes = GetScene().TreeChanges();
    // The cheap tests come first, since NoticeChanges visits the nodes until it finds a
    // difference. When it finds none, the new change count is adopted, sparing the next call the
    // scan.
    if (!_dirty && screen == _builtFor && scale == _builtScale &&
        (changes == _comparedAt || !NoticeChanges())) {
        _comparedAt = changes;
        return false;
    }
    Rebuild();
    // A change made while walking may differ from what its node noted: compare next time.
    _comparedAt = GetScene().TreeChanges() == changes ? changes : kNeverCompared;
    return true;
}

void Canvas::Rebuild() {
    _builtFor = Screen();
    _builtScale = ScaleFactor();
    _nodes.clear();
    // Raised before the walk, because Walk stamps this version on every RectTransform it visits.
    ++_layoutVersion;
    if (auto* rect = GetGameObject().GetComponent<RectTransform>()) {
        Walk(*rect, UINT32_MAX, true);
    }
    // Layout groups and setters called while walking have marked the tree again: it is
    // current now.
    _dirty = false;
}

void Canvas::Walk(RectTransform& rect, uint32_t parent, bool shown) {
    // The slot is taken before any child is walked, so parents precede their descendants. Nodes
    // are linked by index because growth of the vector can move them.
    const uint32_t index = static_cast<uint32_t>(_nodes.size());
    _nodes.emplace_back();
    CanvasNode node;
    GameObject& object = rect.GetGameObject();
    node.rect = &rect;
    node.parent = parent;
    node.activeSelf = object.IsActiveSelf();
    node.scale = object.GetLocalScale();
    node.rotation = object.GetLocalRotation();
    node.childHash = ChildHash(object);
    LayoutGroup* layout = rect._layoutGroup;
    if (layout != nullptr && !layout->IsEnabled()) {
        layout = nullptr;
    }
    if (layout != nullptr) {
        // Fitting precedes SizeIn below, so that the size read there is the fitted one. Arrange
        // has to wait until this rectangle is known, yet run before the children are measured.
        layout->FitSelf();
    }
    if (parent == UINT32_MAX) {
        node.localRect = RootRect();
        node.world = RootMatrix();
        node.active = object.IsActiveInHierarchy();
        node.shown = node.active && IsEnabled();
    } else {
        const CanvasNode& up = _nodes[parent];
        node.world = up.world * rect.LocalMatrixIn(up.localRect);
        const glm::vec2 size = rect.SizeIn(up.localRect);
        // The local origin is the pivot: a 200 by 100 rectangle with pivot (0.5, 0) starts at x =
        // -100, y = 0.
        node.localRect = Rect{-rect._pivot.x * size.x, -rect._pivot.y * size.y, size.x, size.y};
        node.active = up.active && node.activeSelf;
        // A disabled nested canvas hides its subtree without making it inactive, hence two
        // separate flags.
        node.shown =
            shown && node.active && (rect._ownCanvas == nullptr || rect._ownCanvas->IsEnabled());
        node.alpha = up.alpha;
        node.interactable = up.interactable;
        node.blocksRaycasts = up.blocksRaycasts;
        node.clipped = up.clipped;
        node.clip = up.clip;
    }
    if (CanvasGroup* group = rect._group; group != nullptr && group->IsEnabled()) {
        // Inherited values are reset before the group's own are applied. Under a parent alpha of
        // 0.5, a group alpha of 0.5 gives 0.25, or 0.5 if it ignores its parents. Clipping is
        // inherited either way.
        if (group->IgnoreParentGroups()) {
            node.alpha = 1.0f;
            node.interactable = true;
            node.blocksRaycasts = true;
        }
        node.alpha *= group->Alpha();
        node.interactable = node.interactable && group->Interactable();
        node.blocksRaycasts = node.blocksRaycasts && group->BlocksRaycasts();
    }
    if (rect._mask != nullptr && rect._mask->IsEnabled()) {
        // The mask clips its own node as well as its descendants, and nested masks narrow the area
        // to their intersection. The box is the bounds of the transformed rectangle.
        const Rect box = BoundsOf(node.world, node.localRect);
        node.clip = node.clipped ? node.clip.Intersect(box) : box;
        node.clipped = true;
    }
    node.graphic = rect._graphic;
    rect._canvas = this;
    rect._rect = node.localRect;
    rect._world = node.world;
    rect._cachedAt = _layoutVersion;
    _nodes[index] = node;

    if (layout != nullptr) {
        layout->Arrange(node.localRect);
    }
    const std::vector<GameObject*>& children = object.GetChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject* child = children[i];
        if (child->IsDestroyed()) {
            continue;
        }
        // A child without a RectTransform ends its branch: nothing below it is walked.
        if (auto* childRect = child->GetComponent<RectTransform>()) {
            Walk(*childRect, index, node.shown);
        }
    }
    // One past the last descendant. A node at index 3 with two leaf children gets 6, so a whole
    // subtree can be skipped in one jump.
    _nodes[index].subtreeEnd = static_cast<uint32_t>(_nodes.size());
}

// ---- CanvasScaler ----

void CanvasScaler::Awake() {
    if (auto* canvas = GetGameObject().GetComponent<Canvas>()) {
        // Canvas::Awake looks for the scaler too; setting the pointer from both sides makes the
        // link independent of which wakes first.
        canvas->_scaler = this;
        canvas->MarkDirty();
    }
}

void CanvasScaler::OnDestroy() {
    if (auto* canvas = GetGameObject().GetComponent<Canvas>();
        canvas != nullptr && canvas->_scaler == this) {
        canvas->_scaler = nullptr;
        canvas->MarkDirty();
    }
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    _match = std::clamp(match, 0.0f, 1.0f);
    if (auto* canvas = GetGameObject().GetComponent<Canvas>()) {
        canvas->MarkDirty();
    }
}

float CanvasScaler::ScaleFactorFor(ScreenSize screen) const {
    // Keeps zero and negative values out of the divisions and logarithms below.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.width <= 0 ||
        screen.height <= 0) {
        return 1.0f;
    }
    const float logWidth = std::log2(static_cast<float>(screen.width) / referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(screen.height) / referenceResolution.y);
    // Blending logarithms makes doubling and halving cancel out. With a width ratio of 2, a height
    // ratio of 0.5 and a match of 0.5, the logs 1 and -1 average to 0, giving scale 1, where a
    // plain average would give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * _match);
}

// ---- CanvasGroup ----

void CanvasGroup::Awake() {
    EnsureRectTransform(GetGameObject())._group = this;
    Changed();
}

void CanvasGroup::OnDestroy() {
    if (auto* rect = GetGameObject().GetComponent<RectTransform>();
        rect != nullptr && rect->_group == this) {
        rect->_group = nullptr;
        rect->MarkChanged();
    }
}

void CanvasGroup::Changed() {
    if (auto* rect = GetGameObject().GetComponent<RectTransform>()) {
        rect->MarkChanged();
    }
}

void CanvasGroup::SetAlpha(float alpha) {
    // Clamped before the comparison, so setting 1.5 on a group already at 1 causes no rebuild.
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha != _alpha) {
        _alpha = alpha;
        Changed();
    }
}

void CanvasGroup::SetInteractable(bool interactable) {
    if (interactable != _interactable) {
        _interactable = interactable;
        Changed();
    }
}

void CanvasGroup::SetBlocksRaycasts(bool blocks) {
    if (blocks != _blocksRaycasts) {
        _blocksRaycasts = blocks;
        Changed();
    }
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
    if (ignore != _ignoreParentGroups) {
        _ignoreParentGroups = ignore;
        Changed();
    }
}

// ---- RectMask ----

void RectMask::Awake() {
    EnsureRectTransform(GetGameObject())._mask = this;
}

void RectMask::OnEnable() {
    if (auto* rect = GetGameObject().GetComponent<RectTransform>()) {
        rect->MarkChanged();
    }
}

void RectMask::OnDisable() {
    OnEnable();
}

void RectMask::OnDestroy() {
    // Walk dereferences this pointer directly, so it must not outlive the mask. The comparison
    // leaves another mask registered on the same rectangle in place.
    if (auto* rect = GetGameObject().GetComponent<RectTransform>();
        rect != nullptr && rect->_mask == this) {
        rect->_mask = nullptr;
        rect->MarkChanged();
    }
}

}  // namespace carlot::platform::ui
