#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene.h"
#include "platform/ui/geometry.h"

namespace carlot::platform::ui {

class RectTransform;
class Graphic;
class UiSystem;

/* The size of the render target the interface is laid out on, in pixels. */
struct ScreenSize {
    int width = 1080;
    int height = 1920;
    bool operator==(const ScreenSize&) const = default;
};

/* The render size for a native screen: `scale` of each side, truncated (the game renders at
   75 % of the native resolution). */
ScreenSize RenderSizeFor(int nativeWidth, int nativeHeight, float scale = 0.75f);

/* One element of a canvas's tree as the last refresh found it, in drawing order (parents
   before children). */
struct CanvasNode {
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;  // the element's drawn component, if any
    uint32_t parent = UINT32_MAX;
    uint32_t subtreeEnd = 0;  // one past the last descendant
    Rect localRect;           // pivot at the origin
    Affine2 world;            // local to screen pixels
    float alpha = 1.0f;       // opacity of the groups above and on it
    bool active = false;      // object active in the hierarchy
    bool shown = false;       // active and every canvas above enabled
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;  // inside a mask: `clip` applies
    Rect clip;             // screen pixels
    // What the refresh compares to notice changes made behind the element's back.
    glm::vec3 scale{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool activeSelf = true;
    uint64_t childHash = 0;
};

/* A screen-space canvas: the root of an interface tree, drawn over the lot. Canvases draw in
   the order of `sortOrder` (higher on top; equal orders in creation order); a disabled canvas
   draws nothing and catches no touches, and so does a disabled canvas inside another one. */
class Canvas : public Component {
public:
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order);
    /* True for a canvas with no canvas above it. */
    bool IsRootCanvas() const;
    /* Reference units to screen pixels (set by a scaler on the canvas, else 1). */
    float ScaleFactor() const;
    /* The screen the canvas covers. */
    ScreenSize Screen() const;
    /* The canvas's own rectangle (the screen in reference units, centred on the origin) and
       its map to screen pixels. */
    Rect RootRect() const;
    Affine2 RootMatrix() const;
    /* Order of registration with the interface system, for a stable drawing order. */
    uint64_t Serial() const { return _serial; }

    /* Something in the tree changed: the next refresh rebuilds it. */
    void MarkDirty() { _dirty = true; }
    bool IsDirty() const { return _dirty; }
    /* Brings the tree up to date (notices changes made behind its back, such as scale tweens
       or new children); returns true when it rebuilt it. */
    bool Refresh();
    /* The tree of the last refresh (root first). */
    const std::vector<CanvasNode>& Nodes() const { return _nodes; }
    /* Grows with every rebuild. */
    uint64_t LayoutVersion() const { return _layoutVersion; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class CanvasScaler;
    friend class UiSystem;
    bool NoticeChanges() const;
    void Rebuild();
    void Walk(RectTransform& rect, uint32_t parent, bool shown);

    static constexpr uint64_t kNeverCompared = UINT64_MAX;

    int _sortOrder = 0;
    bool _dirty = true;
    uint64_t _comparedAt = kNeverCompared;  // the scene's tree changes when last compared
    uint64_t _serial = 0;
    uint64_t _layoutVersion = 0;
    ScreenSize _builtFor;
    float _builtScale = 0.0f;
    std::vector<CanvasNode> _nodes;
    class CanvasScaler* _scaler = nullptr;
};

/* Scales a canvas so that one layout serves every portrait screen: the scale factor blends
   screen width ÷ reference width and screen height ÷ reference height in log space by
   `matchWidthOrHeight` (0: width only, the game's setting). */
class CanvasScaler : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};

    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match);
    /* The factor for a screen of this size. */
    float ScaleFactorFor(ScreenSize screen) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float _match = 0.0f;
};

/* Opacity and input of a part of the tree: alpha multiplies down the tree; an element is
   interactable and catches touches only when every group above it (and on it) lets it, unless
   a group ignores the groups above it. */
class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks);
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore);

protected:
    void Awake() override;
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }
    void OnDestroy() override;

private:
    void Changed();
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

/* Clips the elements below it to its own rectangle (drawing and touches): a scroll view's
   viewport. */
class RectMask : public Component {
protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace carlot::platform::ui
