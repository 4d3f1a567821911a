/*
 * Keeps a layout group registered with its element's RectTransform and stacks children in a
 * column. Awake stores the group in the rect's _layoutGroup, OnDestroy clears it, and both mark
 * the rect as changed. FitSelf and Arrange walk the same filtered children, so a fitted height
 * covers exactly the stack that is placed.
 */
#include "platform/ui/layout_group.h"

#include "platform/ui/rect_transform.h"

namespace carlot::platform::ui {

void LayoutGroup::Awake() {
    EnsureRectTransform(GetGameObject())._layoutGroup = this;
    Changed();
}

void LayoutGroup::OnDestroy() {
    // Unregisters only if the rect still points here, so another group that has taken the slot
    // stays registered.
    if (auto* rect = GetGameObject().GetComponent<RectTransform>();
        rect != nullptr && rect->_layoutGroup == this) {
        rect->_layoutGroup = nullptr;
        rect->MarkChanged();
    }
}

void LayoutGroup::Changed() {
    if (auto* rect = GetGameObject().GetComponent<RectTransform>()) {
        rect->MarkChanged();
    }
}

template <class Visit>
void VerticalLayout::ForEachActiveChild(const Visit& visit) const {
    for (GameObject* child : GetGameObject().GetChildren()) {
        if (child->IsActiveSelf() && !child->IsDestroyed()) {
            if (auto* rect = child->GetComponent<RectTransform>()) {
                visit(*rect);
            }
        }
    }
}

void VerticalLayout::FitSelf() {
    if (!fitHeight) {
        return;
    }
    float height = paddingTop + paddingBottom;
    int count = 0;
    ForEachActiveChild([&](RectTransform& child) {
        height += child.SizeDelta().y;
        ++count;
    });
    // Gaps lie between children only: three of height 100, spacing 10 and paddings of 5 give 330.
    if (count > 1) {
        height += spacing * static_cast<float>(count - 1);
    }
    auto& self = *GetGameObject().GetComponent<RectTransform>();
    // Only the height is fitted; a content stretched vertically keeps its anchors' span.
    const float span = self.AnchorMax().y - self.AnchorMin().y;
    if (span == 0.0f) {
        self.SetSizeDelta({self.SizeDelta().x, height});
    }
}

void VerticalLayout::Arrange(const Rect& rect) {
    (void)rect;
    float top = paddingTop;
    ForEachActiveChild([&](RectTransform& child) {
        child.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        child.SetPivot({0.5f, 1.0f});
        child.SetSizeDelta({-(paddingLeft + paddingRight), child.SizeDelta().y});
        // Paddings of 30 left and 10 right narrow the child by 40 and shift its centre 10 right.
        child.SetAnchoredPosition({0.5f * (paddingLeft - paddingRight), -top});
        top += child.SizeDelta().y + spacing;
    });
}

}  // namespace carlot::platform::ui
