/*
 * Turns pointer presses into one callback per tap, or a speeding-up series while held. Pressing
 * starts the Repeat routine, which clears `_submitActive` once it fires; release runs the callback
 * only if that flag is still set, and otherwise sets it again for the next press.
 */
#include "ui/upgrade_button.h"

#include <algorithm>

namespace carlot::ui {

void UpgradeButton::AddListener(std::function<void()> clickAction, bool removeAllListener) {
    // With no callback yet there is nothing to chain to, so the new one is simply stored.
    if (removeAllListener || !_action) {
        _action = std::move(clickAction);
        return;
    }
    if (clickAction) {
        _action = [first = std::move(_action), second = std::move(clickAction)] {
            first();
            second();
        };
    }
}

void UpgradeButton::RemoveAllListeners() {
    _action = nullptr;
    StopRoutine(_repeat);
    _repeat = {};
}

void UpgradeButton::OnPointerDown(platform::ui::PointerEventData&) {
    _isPressed = true;
    SetLook(m_normalSprite);
    PlaceContent(m_pressedOffset);
    // A second press without a release must not leave two routines running.
    StopRoutine(_repeat);
    _repeat = StartRoutine(Repeat());
}

platform::Routine UpgradeButton::Repeat() {
    if (!_isPressed) {
        co_return;
    }
    SetLook(m_pressedSprite);
    co_await platform::WaitForSeconds{_tempPressDelay};
    while (true) {
        // The waits run 0.35, 0.21, 0.126, 0.0756, 0.04536, then stay at 0.04.
        _tempPressDelay = std::max(_tempPressDelay * kRepeatFactor, kShortestRepeat);
        if (_isPressed) {
            // Cleared before the callback, so that if the callback hides the button, the reset in
            // OnDisable is not overwritten.
            _submitActive = false;
            Invoke();
        }
        // Asked again because the callback may have disabled the button.
        if (!_isPressed) {
            co_return;
        }
        SetLook(m_pressedSprite);
        co_await platform::WaitForSeconds{_tempPressDelay};
    }
}

void UpgradeButton::OnPointerUp(platform::ui::PointerEventData&) {
    _tempPressDelay = _pressDelay;
    SetLook(m_normalSprite);
    PlaceContent(0.0f);
    StopRoutine(_repeat);
    _isPressed = false;
    if (_submitActive) {
        Invoke();
    } else {
        _submitActive = true;
    }
}

void UpgradeButton::OnDisable() {
    StopRoutine(_repeat);
    _isPressed = false;
    _submitActive = true;
    _tempPressDelay = _pressDelay;
    PlaceContent(0.0f);
}

void UpgradeButton::Invoke() {
    if (_action) {
        // A copy: the callback may replace or clear the button's callback.
        std::function<void()> action = _action;
        action();
    }
}

void UpgradeButton::SetLook(const std::string& sprite) {
    if (platform::ui::Image* image = m_image.Get(); image != nullptr && !sprite.empty()) {
        image->SetSprite(sprite);
    }
}

void UpgradeButton::PlaceContent(float y) {
    if (platform::ui::RectTransform* content = m_buttonChildren.Get()) {
        content->SetAnchoredPosition({0.0f, y});
    }
}

}  // namespace carlot::ui
