/*
 * Init arms the listener and a press disarms it before calling back, so a callback may call Init
 * to arm it again. Callbacks run from a copy, because Init replaces the stored ones.
 */
#include "parking/click_listener.h"

namespace carlot::parking {

void ClickListener::Init(std::function<void()> mouseDown, std::function<void()> mouseUp) {
    _mouseDown = std::move(mouseDown);
    _mouseUp = std::move(mouseUp);
    _isActive = true;
}

void ClickListener::OnPointerDown() {
    if (!_isActive) {
        return;
    }
    _isActive = false;
    if (_mouseDown) {
        auto callback = _mouseDown;
        callback();
    }
}

void ClickListener::OnPointerUp() {
    if (_isActive && _mouseUp) {
        auto callback = _mouseUp;
        callback();
    }
}

}  // namespace carlot::parking
