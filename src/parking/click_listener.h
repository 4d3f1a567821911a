#pragma once

#include <functional>

#include "economy/investor_offer_manager.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace carlot::parking {

/* A one-shot tap listener on an object's tap area (a collider of its object): only the first
   press counts. The lot's input calls OnPointerDown and OnPointerUp when the player presses on
   it and releases. */
class ClickListener : public platform::Component,
                      public economy::IOneShotTap,
                      public platform::IWorldPointerHandler {
public:
    /* Stores both callbacks (either may be empty) and becomes active. */
    void Init(std::function<void()> mouseDown, std::function<void()> mouseUp) override;
    /* A press: if active, calls the press callback and becomes inactive. */
    void OnPointerDown() override;
    /* A release: if still active, calls the release callback. */
    void OnPointerUp() override;
    bool IsActive() const { return _isActive; }

private:
    std::function<void()> _mouseDown;
    std::function<void()> _mouseUp;
    bool _isActive = false;
};

}  // namespace carlot::parking
