/*
 * Adds the button sound to click actions and passes the other requests on to an engine button held
 * by handle. Awake fills the handle and the image unless they are already set. Without a button,
 * requests are dropped and IsInteractable answers false.
 */
#include "ui/mero_button.h"

#include "ui/interface_sound.h"

namespace carlot::ui {

namespace {
// Tag of the listeners AddListener wraps; no caller's key matches it.
constexpr int kWrappedListener = -1;
}  // namespace

void MeroButton::Awake() {
    if (!_button) {
        _button = GetGameObject().GetComponent<platform::ui::Button>();
    }
    if (!TargetImage && _button) {
        // The image stays null when the button's target graphic is not an Image.
        TargetImage = dynamic_cast<platform::ui::Image*>(_button->TargetGraphic());
    }
    (void)_pressed;
}

void MeroButton::AddListener(std::function<void()> clickAction, bool removeAllListener,
                             bool deactivateAfterClick) {
    platform::ui::Button* button = _button.Get();
    if (button == nullptr) {
        return;
    }
    button->SetInteractable(true);
    if (removeAllListener) {
        button->onClick.Clear();
    }
    button->onClick.Add(
        this,
        [this, action = std::move(clickAction), deactivateAfterClick] {
            // Disabling comes before the action, so an action that makes the button interactable
            // again has the last word.
            if (deactivateAfterClick) {
                SetInteractable(false);
            }
            PlayInterfaceSound(GetScene(), services::AudioType::Button);
            if (action) {
                action();
            }
        },
        kWrappedListener);
}

void MeroButton::RemoveAllListeners() {
    if (platform::ui::Button* button = _button.Get()) {
        button->onClick.Clear();
    }
}

void MeroButton::RemoveListener(platform::ListenerKey listener) {
    // All wrapped listeners share this key, so it cannot single one out and the request is
    // ignored.
    if (listener.owner == this && listener.tag == kWrappedListener) {
        return;
    }
    if (platform::ui::Button* button = _button.Get()) {
        button->onClick.Remove(listener);
    }
}

void MeroButton::SetInteractable(bool interactable) {
    if (platform::ui::Button* button = _button.Get()) {
        button->SetInteractable(interactable);
    }
}

bool MeroButton::IsInteractable() const {
    const platform::ui::Button* button = _button.Get();
    return button != nullptr && button->IsInteractable();
}

}  // namespace carlot::ui
