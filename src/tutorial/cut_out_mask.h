#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/tween.h"
#include "platform/ui/geometry.h"
#include "ui/canvas_controller.h"
#include "ui/mero_button.h"

namespace carlot::platform::ui {
class Image;
class RectTransform;
class CanvasGroup;
}  // namespace carlot::platform::ui

namespace carlot::tutorial {

/* The hole shapes of the cut-out mask. */
enum class MaskType : int { BorderedRectangle = 0, Circle = 1, Rectangle = 2 };

struct DefaultMask {
    MaskType maskType = MaskType::Rectangle;
    std::string maskSprite;
};

/* A pulsing finger that points at a place on the screen, with a flash at every pulse. Its
   layout holds the finger (`m_finger`) and the flash (`m_fingerParticle`). */
class TapImage : public platform::Component {
public:
    platform::Handle<platform::ui::RectTransform> m_finger;
    platform::Handle<platform::GameObject> m_fingerParticle;
    glm::vec2 m_fingerTargetSize{120.0f, 120.0f};

    void PlayAnimation();
    void StopAnimation();
    /* Moves the hint so that the finger lands on the screen point. */
    void SetPosition(glm::vec2 screenPosition);
    void SetActive(bool active) { GetGameObject().SetActive(active); }

    bool IsAnimating() const { return _animationTween.IsActive(); }
    bool FlashShown() const;

protected:
    void Awake() override;

private:
    glm::vec2 _initialSize{0.0f};
    bool _fingerState = false;
    platform::TweenHandle _animationTween;
    platform::TweenHandle _delayTween;
};

/* A full-screen dark layer with one hole over an interface element; taps on the hole go
   through to what lies below (unless `m_clickable` is off, then the hole swallows them) and a
   finger can point at it. Part of the interface kit: no screen of the game uses it. Its layout
   names `m_background`, `m_mask`, `m_maskButton` and `m_tapImage`. */
class CutOutMaskController : public ui::CanvasController {
public:
    std::vector<DefaultMask> m_spriteData;
    platform::Handle<platform::ui::Image> m_mask;
    platform::Handle<ui::MeroButton> m_maskButton;
    platform::Handle<platform::ui::Image> m_background;
    platform::Handle<TapImage> m_tapImage;
    glm::vec2 m_sizeOffset{0.0f};
    bool m_clickable = true;
    bool m_clickMousePosition = false;

    platform::ui::Image* ButtonImage() const;

    void SetMask(glm::vec2 screenPosition, const std::string& sprite,
                 std::optional<glm::vec2> size = std::nullopt,
                 std::optional<glm::vec2> pivot = std::nullopt, bool enableTap = false,
                 bool playTapAnimation = false);
    void SetMask(glm::vec2 screenPosition, const platform::ui::Image& image, bool enableTap,
                 bool playTapAnimation);
    void SetMaskSprite(const std::string& sprite, std::optional<glm::vec2> size = std::nullopt);
    void SetMaskSprite(const platform::ui::Image& image,
                       std::optional<glm::vec2> size = std::nullopt);
    void SetMaskSprite(MaskType maskType, std::optional<glm::vec2> size = std::nullopt);
    void SetMaskPosition(glm::vec2 screenPosition, std::optional<glm::vec2> pivot = std::nullopt);
    void SetMaskPosition(const platform::ui::RectTransform& rect);
    void SetBackgroundColor(const platform::ui::Color& colour);
    void SetEnableTapImage(bool enable, bool playAnimation);
    void ChangeSizeOffset(glm::vec2 offset);
    /* Moves the hole onto the image over one second. */
    void Animate(const platform::ui::Image& image);
    void Hide() override;

    /* A press on the hole. */
    void Click();

protected:
    void Awake() override;

private:
    platform::ui::RectTransform* MaskRect() const;
    platform::ui::RectTransform* ButtonRect() const;
    void PlaceBackground();
    void SetHoleSize(glm::vec2 size);

    platform::TweenHandle _maskAnimationTween;
};

}  // namespace carlot::tutorial
