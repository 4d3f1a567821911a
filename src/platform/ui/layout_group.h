#pragma once

#include "platform/scene.h"
#include "platform/ui/geometry.h"

namespace carlot::platform::ui {

/* Places the active children of its element; the canvas calls it while laying the tree out. */
class LayoutGroup : public Component {
public:
    /* Sizes this element from its children before it is laid out (nothing by default). */
    virtual void FitSelf() {}
    /* Places the children inside `rect` (this element's local rectangle). */
    virtual void Arrange(const Rect& rect) = 0;

protected:
    void Awake() override;
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }
    void OnDestroy() override;
    void Changed();
};

/* Stacks the active children from the top down: each child keeps its height, is stretched
   across the width inside the padding, and gets `spacing` below the one above. With
   `fitHeight` the element's own height becomes the stack's (a scroll view's content). */
class VerticalLayout : public LayoutGroup {
public:
    float spacing = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    bool fitHeight = false;

    void FitSelf() override;
    void Arrange(const Rect& rect) override;

private:
    template <class Visit>
    void ForEachActiveChild(const Visit& visit) const;
};

}  // namespace carlot::platform::ui
