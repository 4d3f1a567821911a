/*
 * Turns pointer events into button state and notifications. Down, up, enter and exit set the
 * pressed or hovered flag before raising their notification, whether or not the button is
 * interactable; a click is raised only after the enabled state, the button's own flag and the
 * canvas groups up the parent chain have agreed.
 */
#include "platform/ui/button.h"

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace carlot::platform::ui {

bool GroupsAllowInteraction(const GameObject& object) {
    for (const GameObject* o = &object; o != nullptr; o = o->GetParent()) {
        for (CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (!group->IsEnabled()) {
                continue;
            }
            // The refusal is tested before IgnoreParentGroups, so a group that forbids interaction
            // wins even when it ignores its parents.
            if (!group->Interactable()) {
                return false;
            }
            if (group->IgnoreParentGroups()) {
                return true;
            }
        }
    }
    return true;
}

Graphic* Button::TargetGraphic() const {
    if (Graphic* set = _targetGraphic.Get()) {
        return set;
    }
    return GetGameObject().GetComponent<Graphic>();
}

bool Button::IsInteractable() const {
    return _interactable && GroupsAllowInteraction(GetGameObject());
}

void Button::SetInteractable(bool interactable) {
    _interactable = interactable;
    if (Graphic* graphic = TargetGraphic()) {
        graphic->SetTint(interactable ? Color(1.0f) : disabledTint);
    }
}

void Button::OnPointerDown(PointerEventData& data) {
    _pressed = true;
    onPointerDown.Raise(data);
}

void Button::OnPointerUp(PointerEventData& data) {
    _pressed = false;
    onPointerUp.Raise(data);
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsActiveAndEnabled() && IsInteractable()) {
        onClick.Raise();
    }
}

void Button::OnPointerEnter(PointerEventData& data) {
    _hovered = true;
    onPointerEnter.Raise(data);
}

void Button::OnPointerExit(PointerEventData& data) {
    _hovered = false;
    onPointerExit.Raise(data);
}

void Button::OnDisable() {
    // No up or exit notification is raised for a press or hover cut short here.
    _pressed = false;
    _hovered = false;
}

}  // namespace carlot::platform::ui
