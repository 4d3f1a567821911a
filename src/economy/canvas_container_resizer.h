#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/scene.h"

namespace carlot::economy {

/* How far an interface rectangle's edges sit inside its parent's edges. */
struct RectOffsets {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

/* An interface container that makes room for the banner: with the banner on, its top and
   bottom edges move in by `OffsetTop` and `OffsetBottom`; with it off both are 0. On an
   interface element the offsets move its rectangle: a container stretched over its parent's
   height gives up that much at the top and bottom; one of a fixed height moves up by the bottom
   offset when pinned to the bottom (down by the top offset when pinned to the top, by half
   their difference in the middle), so that nothing it holds sits under the banner. */
class CanvasContainerResizer : public platform::Component {
public:
    float OffsetTop = 0.0f;
    float OffsetBottom = 120.0f;

    void UpdateCanvasScale(bool state);

    RectOffsets& Rect() { return _rect; }
    const RectOffsets& Rect() const { return _rect; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    /* Moves the element's rectangle by the change of the offsets since they were last applied. */
    void ApplyToElement();

    RectOffsets _rect;
    RectOffsets _applied;
};

/* The one keeper of the banner state for every container resizer. */
class CanvasContainerResizerManager : public platform::Component {
public:
    /* The scene's manager, or nullptr. */
    static CanvasContainerResizerManager* Instance(platform::Scene& scene);

    /* Stores the banner state and applies it to every registered container. */
    void UpdateCanvasScales(bool state);
    /* Adds a container (once) and applies the current state to it. */
    void RegisterCanvasResizer(CanvasContainerResizer* resizer);
    void UnRegisterCanvasResizer(CanvasContainerResizer* resizer);

    std::vector<CanvasContainerResizer*> Resizers() const;
    bool IsBannerEnabled() const { return _bannerEnable; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<platform::Handle<CanvasContainerResizer>> _resizers;
    bool _bannerEnable = false;
};

}  // namespace carlot::economy
