#pragma once

#include "platform/notification.h"
#include "platform/scene.h"
#include "platform/ui/geometry.h"
#include "platform/ui/pointer_events.h"

namespace carlot::platform::ui {

class Graphic;

/* A button: raises `onClick` for every click while interactable, and tells what the pointer does
   on it (down, up, enter, exit). Interactable means its own flag and every opacity group above
   it; a press that leaves the button or turns into a drag is no click. */
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    /* Click listeners (add, remove by key, remove all through Clear). */
    Notification<> onClick;
    Notification<PointerEventData&> onPointerDown;
    Notification<PointerEventData&> onPointerUp;
    Notification<PointerEventData&> onPointerEnter;
    Notification<PointerEventData&> onPointerExit;

    /* The image the button is drawn with (its own object's graphic unless set). */
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { _targetGraphic = graphic; }

    bool Interactable() const { return _interactable; }
    /* Switches the button on or off; off, its image takes `disabledTint` (greyed). */
    void SetInteractable(bool interactable);
    /* Its own flag and every group above it interactable. */
    bool IsInteractable() const;
    Color disabledTint{0.784f, 0.784f, 0.784f, 0.502f};
    /* The pointer is held down on it. */
    bool IsPressed() const { return _pressed; }
    bool IsHovered() const { return _hovered; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

protected:
    void OnDisable() override;

private:
    Handle<Graphic> _targetGraphic;
    bool _interactable = true;
    bool _pressed = false;
    bool _hovered = false;
};

/* True when every opacity group on and above `object` (up to one that ignores its parents)
   lets it be used. */
bool GroupsAllowInteraction(const GameObject& object);

}  // namespace carlot::platform::ui
