#pragma once

#include <functional>

#include "economy/investor_offer_manager.h"
#include "platform/scene.h"

namespace carlot::parking {

/* A one-shot tap listener on an object's tap area: only the first press counts. The input
   layer calls OnPointerDown and OnPointerUp when the player presses and releases on it. */
class ClickListener : public platform::Component, public economy::IOneShotTap {
public:
    /* Stores both callbacks (either may be empty) and becomes active. */
    void Init(std::function<void()> mouseDown, std::function<void()> mouseUp) override;
    /* A press: if active, calls the press callback and becomes inactive. */
    void OnPointerDown();
    /* A release: if still active, calls the release callback. */
    void OnPointerUp();
    bool IsActive() const { return _isActive; }

private:
    std::function<void()> _mouseDown;
    std::function<void()> _mouseUp;
    bool _isActive = false;
};

}  // namespace carlot::parking
