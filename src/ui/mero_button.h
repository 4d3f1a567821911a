#pragma once

#include <functional>

#include "platform/notification.h"
#include "platform/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace carlot::ui {

/* The game's button wrapper beside an engine button: every click it adds plays the button
   sound before its action, and it manages the button's click listeners. */
class MeroButton : public platform::Component {
public:
    /* The button's image (tinted by the screens). */
    platform::Handle<platform::ui::Image> TargetImage;

    /* The engine button (taken from its own object at creation when not set). */
    platform::ui::Button* Button() const { return _button.Get(); }
    void SetButton(platform::ui::Button* button) { _button = button; }

    /* Makes the button interactable; with `removeAllListener` drops every click listener first;
       then adds one that, on each click, makes the button non-interactable if
       `deactivateAfterClick`, plays the button sound and runs `clickAction` (if any). */
    void AddListener(std::function<void()> clickAction, bool removeAllListener = false,
                     bool deactivateAfterClick = false);
    void RemoveAllListeners();
    /* Removes a listener added to the button under this key (the listeners AddListener wraps
       are not matched by it). */
    void RemoveListener(platform::ListenerKey listener);
    void SetInteractable(bool interactable);
    bool IsInteractable() const;

protected:
    void Awake() override;

private:
    platform::Handle<platform::ui::Button> _button;
    bool _pressed = false;  // kept as the original has it; no operation uses it
};

}  // namespace carlot::ui
