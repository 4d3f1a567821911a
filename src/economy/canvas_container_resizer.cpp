/*
 * Makes room for a banner by moving the edges of interface containers. One manager per scene holds
 * the on/off state; a container registers with it in Start, receives the current state at once and
 * hears of later changes until it is destroyed. Each container turns the state into offsets and
 * moves its element only by the difference from those it applied last, so repeating a state moves
 * nothing.
 */
#include "economy/canvas_container_resizer.h"

#include <algorithm>

#include "foundation/singletons.h"
#include "platform/ui/rect_transform.h"

namespace carlot::economy {

void CanvasContainerResizer::UpdateCanvasScale(bool state) {
    _rect.top = state ? OffsetTop : 0.0f;
    _rect.bottom = state ? OffsetBottom : 0.0f;
    ApplyToElement();
}

void CanvasContainerResizer::ApplyToElement() {
    auto* element = GetGameObject().GetComponent<platform::ui::RectTransform>();
    // Returning before `_applied` is updated keeps the offsets pending, so an element found by a
    // later call still gets the full shift.
    if (element == nullptr) {
        return;
    }
    // With the default offsets, switching on gives a bottom change of 120, switching on again
    // gives 0, and switching off gives -120, which restores the place.
    const float bottom = _rect.bottom - _applied.bottom;
    const float top = _rect.top - _applied.top;
    _applied = _rect;
    if (bottom == 0.0f && top == 0.0f) {
        return;
    }
    glm::vec2 position = element->AnchoredPosition();
    const float anchor = element->AnchorMin().y;
    if (anchor != element->AnchorMax().y) {
        // Stretched: the lower edge rises by `bottom`, the upper one drops by `top`.
        const float pivot = element->Pivot().y;
        // With bottom 120, top 0 and pivot 0.5 the height shrinks by 120 and the pivot rises by
        // 60: the lower edge ends 120 higher and the upper edge stays put.
        glm::vec2 size = element->SizeDelta();
        size.y -= bottom + top;
        position.y += bottom * (1.0f - pivot) - top * pivot;
        element->SetSizeDelta(size);
    } else if (anchor < 0.5f) {
        position.y += bottom;
    } else if (anchor > 0.5f) {
        position.y -= top;
    } else {
        position.y += 0.5f * (bottom - top);
    }
    element->SetAnchoredPosition(position);
}

void CanvasContainerResizer::Start() {
    if (CanvasContainerResizerManager* manager =
            CanvasContainerResizerManager::Instance(GetScene())) {
        manager->RegisterCanvasResizer(this);
    }
}

void CanvasContainerResizer::OnDestroy() {
    if (CanvasContainerResizerManager* manager =
            CanvasContainerResizerManager::Instance(GetScene())) {
        manager->UnRegisterCanvasResizer(this);
    }
}

CanvasContainerResizerManager* CanvasContainerResizerManager::Instance(platform::Scene& scene) {
    return foundation::KeptHandle<CanvasContainerResizerManager>(scene).Get();
}

void CanvasContainerResizerManager::Awake() {
    platform::Handle<CanvasContainerResizerManager>& kept =
        foundation::KeptHandle<CanvasContainerResizerManager>(GetScene());
    if (CanvasContainerResizerManager* existing = kept.Get();
        existing != nullptr && existing != this) {
        // The first manager stays in the handle; OnDestroy of this one then leaves that handle
        // alone.
        GetScene().Destroy(this);
        return;
    }
    kept = this;
    // Containers already in the scene are listed here so that a state change reaches them even
    // before their own Start; registering later does not list them twice.
    for (CanvasContainerResizer* resizer : GetScene().FindObjectsOfType<CanvasContainerResizer>()) {
        _resizers.emplace_back(resizer);
    }
}

void CanvasContainerResizerManager::OnDestroy() {
    platform::Handle<CanvasContainerResizerManager>& kept =
        foundation::KeptHandle<CanvasContainerResizerManager>(GetScene());
    if (kept.Get() == this) {
        kept.Reset();
    }
}

void CanvasContainerResizerManager::UpdateCanvasScales(bool state) {
    _bannerEnable = state;
    for (CanvasContainerResizer* resizer : Resizers()) {
        resizer->UpdateCanvasScale(state);
    }
}

void CanvasContainerResizerManager::RegisterCanvasResizer(CanvasContainerResizer* resizer) {
    if (resizer == nullptr) {
        return;
    }
    const bool known = std::any_of(_resizers.begin(), _resizers.end(),
                                   [resizer](const auto& h) { return h.Get() == resizer; });
    if (!known) {
        _resizers.emplace_back(resizer);
    }
    // Also runs for a container already listed, since Awake lists containers without applying the
    // state.
    resizer->UpdateCanvasScale(_bannerEnable);
}

void CanvasContainerResizerManager::UnRegisterCanvasResizer(CanvasContainerResizer* resizer) {
    // The same pass sweeps out empty handles.
    std::erase_if(_resizers, [resizer](const auto& h) { return !h || h.Get() == resizer; });
}

std::vector<CanvasContainerResizer*> CanvasContainerResizerManager::Resizers() const {
    std::vector<CanvasContainerResizer*> live;
    for (const auto& handle : _resizers) {
        if (CanvasContainerResizer* resizer = handle.Get()) {
            live.push_back(resizer);
        }
    }
    return live;
}

}  // namespace carlot::economy
