#pragma once

#include <functional>
#include <string>

#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace carlot::ui {

/* The upgrade popup's button: a quick tap runs its callback once, on release; holding it runs
   the callback after 0.35 s and then faster and faster (each interval 0.6 of the one before,
   never below 0.04 s), with no extra run on release. While held its content sits
   `m_pressedOffset` lower and the image shows the pressed look. */
class UpgradeButton : public platform::Component,
                      public platform::ui::IPointerDownHandler,
                      public platform::ui::IPointerUpHandler {
public:
    /* Seconds of holding before the first repeat. */
    static constexpr float kPressDelay = 0.35f;
    /* Each repeat interval is this share of the one before ... */
    static constexpr float kRepeatFactor = 0.6f;
    /* ... but never shorter than this. */
    static constexpr float kShortestRepeat = 0.04f;

    /* The two looks of `m_image` (sprite names; empty: the image is left as it is). */
    std::string m_normalSprite;
    std::string m_pressedSprite;
    platform::Handle<platform::ui::Image> m_image;
    /* Vertical offset of the content while pressed (reference units). */
    float m_pressedOffset = -8.0f;
    /* The content moved while pressed. */
    platform::Handle<platform::ui::RectTransform> m_buttonChildren;

    /* With `removeAllListener` the callback is replaced, else `clickAction` is added to it. */
    void AddListener(std::function<void()> clickAction, bool removeAllListener);
    /* Clears the callback and stops the repeats. */
    void RemoveAllListeners();
    bool HasListener() const { return static_cast<bool>(_action); }
    bool IsPressed() const { return _isPressed; }

    void OnPointerDown(platform::ui::PointerEventData& data) override;
    void OnPointerUp(platform::ui::PointerEventData& data) override;

protected:
    /* A press cut short by hiding the button (the popup closed under the finger) leaves no
       trace: the next tap is a plain tap again. */
    void OnDisable() override;

private:
    platform::Routine Repeat();
    void Invoke();
    void SetLook(const std::string& sprite);
    void PlaceContent(float y);

    bool _isPressed = false;
    std::function<void()> _action;
    platform::RoutineHandle _repeat;
    float _pressDelay = kPressDelay;
    float _tempPressDelay = kPressDelay;
    bool _submitActive = true;
};

}  // namespace carlot::ui
