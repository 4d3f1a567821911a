/*
 * Shows a mask image with a button of the same shape over a chosen screen point, a background
 * larger than the screen, and a pulsing finger beside the mask. The mask's rectangle is the source
 * for the rest: the button copies its pivot and position, and the finger is placed from its edges.
 * So a call sets sprite and size first, then the position, and the finger last. A press on the
 * button is replayed as a simulated click with this canvas group's raycasts off, so that it goes
 * to what lies beneath.
 */
#include "tutorial/cut_out_mask.h"

#include <glm/common.hpp>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "ui/screen_elements.h"

namespace carlot::tutorial {

namespace {

// Accepts null, so callers can pass the result of a handle's Get() straight in and test only the
// rectangle.
platform::ui::RectTransform* RectOf(const platform::Component* component) {
    return component != nullptr
               ? component->GetGameObject().GetComponent<platform::ui::RectTransform>()
               : nullptr;
}

}  // namespace

// ---- TapImage ----

void TapImage::Awake() {
    // References that are already set are kept; the search by element name only fills the gaps.
    if (!m_finger) {
        m_finger =
            ui::FindElementComponent<platform::ui::RectTransform>(GetGameObject(), "m_finger");
    }
    if (!m_fingerParticle) {
        m_fingerParticle = ui::FindElement(GetGameObject(), "m_fingerParticle");
    }
    if (platform::ui::RectTransform* finger = m_finger.Get()) {
        // The resting size that StopAnimation puts back, so it has to be read before a pulse
        // changes it.
        _initialSize = finger->Size();
    }
}

bool TapImage::FlashShown() const {
    const platform::GameObject* flash = m_fingerParticle.Get();
    return flash != nullptr && flash->IsActiveSelf();
}

void TapImage::PlayAnimation() {
    // Ends a running pulse and restores the resting size, so the new one starts from there and two
    // tweens never drive the same finger.
    StopAnimation();
    // The callbacks hold their own copy of the handle and test it on each use, as the finger may
    // be gone while the tween still runs.
    platform::Handle<platform::ui::RectTransform> finger = m_finger;
    if (!finger) {
        return;
    }
    platform::TweenManager& tweens = GetScene().Tweens();
    _animationTween =
        tweens
            .To<glm::vec2>([finger] { return finger ? finger->Size() : glm::vec2(0.0f); },
                           [finger](glm::vec2 size) {
                               if (auto* f = finger.Get()) {
                                   f->SetSize(size);
                               }
                           },
                           m_fingerTargetSize, 0.5f)
            .SetEase(platform::Ease::Linear)
            .SetLoops(-1, platform::LoopType::Yoyo)
            .SetLink(Life())
            .OnStepComplete([this, &tweens] {
                _fingerState = !_fingerState;
                if (platform::GameObject* flash = m_fingerParticle.Get()) {
                    flash->SetActive(_fingerState);
                }
                // A hide still waiting from an earlier flash would cut the new one short.
                if (_delayTween.IsActive()) {
                    _delayTween.Kill();
                }
                _delayTween =
                    tweens
                        .DelayedCall(0.1f,
                                     [this] {
                                         if (platform::GameObject* flash = m_fingerParticle.Get()) {
                                             flash->SetActive(false);
                                         }
                                     })
                        .SetLink(Life());
            });
}

// Can be called with nothing running: each tween and object is tested first, and the flash and
// finger size go back to rest either way.
void TapImage::StopAnimation() {
    if (_animationTween.IsActive()) {
        _animationTween.Kill();
    }
    if (_delayTween.IsActive()) {
        _delayTween.Kill();
    }
    if (platform::GameObject* flash = m_fingerParticle.Get()) {
        flash->SetActive(false);
    }
    if (platform::ui::RectTransform* finger = m_finger.Get()) {
        finger->SetSize(_initialSize);
    }
}

void TapImage::SetPosition(glm::vec2 screenPosition) {
    platform::ui::RectTransform* self = RectOf(this);
    platform::ui::RectTransform* finger = m_finger.Get();
    if (self == nullptr) {
        return;
    }
    // The whole object is moved so that the finger, not the object's own origin, lands on the
    // point. With the object at (100, 100) and the finger at (130, 80), the offset is (30, -20),
    // so a target of (500, 300) puts the object at (470, 320). Without a finger the object itself
    // goes to the point.
    const glm::vec2 offset =
        finger != nullptr ? finger->GetPosition() - self->GetPosition() : glm::vec2(0.0f);
    self->SetPosition(screenPosition - offset);
}

// ---- CutOutMaskController ----

void CutOutMaskController::Awake() {
    CanvasController::Awake();
    const platform::GameObject& self = GetGameObject();
    if (!m_mask) {
        m_mask = ui::FindElementComponent<platform::ui::Image>(self, "m_mask");
    }
    if (!m_maskButton) {
        m_maskButton = ui::FindElementComponent<ui::MeroButton>(self, "m_maskButton");
    }
    if (!m_background) {
        m_background = ui::FindElementComponent<platform::ui::Image>(self, "m_background");
    }
    if (!m_tapImage) {
        if (platform::GameObject* tap = ui::FindElement(self, "m_tapImage")) {
            m_tapImage = tap->GetComponent<TapImage>();
            // An element found without the component gets one, so the tap image works on a plain
            // layout object too.
            if (!m_tapImage) {
                m_tapImage = tap->AddComponent<TapImage>();
            }
        }
    }
    if (ui::MeroButton* button = m_maskButton.Get()) {
        // Earlier listeners are dropped, so one press leads to one Click from here.
        button->AddListener([this] { Click(); }, /*removeAllListener=*/true);
    }
}

platform::ui::Image* CutOutMaskController::ButtonImage() const {
    ui::MeroButton* button = m_maskButton.Get();
    return button != nullptr ? button->GetGameObject().GetComponent<platform::ui::Image>()
                             : nullptr;
}

platform::ui::RectTransform* CutOutMaskController::MaskRect() const {
    return RectOf(m_mask.Get());
}

platform::ui::RectTransform* CutOutMaskController::ButtonRect() const {
    return RectOf(m_maskButton.Get());
}

void CutOutMaskController::Click() {
    if (!m_clickable) {
        return;
    }
    auto* system = GetScene().GetService<platform::ui::UiSystem>();
    platform::ui::CanvasGroup* group = GetCanvasGroup();
    platform::ui::RectTransform* button = ButtonRect();
    if (system == nullptr || group == nullptr || button == nullptr) {
        return;
    }
    // Either where the pointer really is, or the button's own position, which follows the mask's,
    // wherever in the hole the press was.
    const glm::vec2 point =
        m_clickMousePosition ? system->Input().Position() : button->GetPosition();
    // With raycasts left on, the simulated click would hit the mask button again and come back
    // into Click. They are switched on afterwards so the next press is caught here again.
    group->SetBlocksRaycasts(false);
    system->SimulateClick(point);
    group->SetBlocksRaycasts(true);
}

void CutOutMaskController::SetMask(glm::vec2 screenPosition, const std::string& sprite,
                                   std::optional<glm::vec2> size, std::optional<glm::vec2> pivot,
                                   bool enableTap, bool playTapAnimation) {
    SetMaskSprite(sprite, size);
    // Without a pivot the mask is centred on the point. This must come before the tap image, which
    // is placed from the mask's final size, pivot and position.
    SetMaskPosition(screenPosition, pivot.value_or(glm::vec2(0.5f)));
    SetEnableTapImage(enableTap, playTapAnimation);
}

void CutOutMaskController::SetMask(glm::vec2 screenPosition, const platform::ui::Image& image,
                                   bool enableTap, bool playTapAnimation) {
    const platform::ui::RectTransform* rect = RectOf(&image);
    const glm::vec2 pivot = rect != nullptr ? rect->Pivot() : glm::vec2(0.5f);
    // An image without a rectangle gives a zero size, which leaves the hole as large as
    // m_sizeOffset alone.
    const glm::vec2 size = rect != nullptr ? rect->Size() : glm::vec2(0.0f);
    SetMaskSprite(image, size);
    SetMaskPosition(screenPosition, pivot);
    SetEnableTapImage(enableTap, playTapAnimation);
}

// Sets the final size, offset included, on mask and button together so that the pressable area
// matches the hole. Callers add m_sizeOffset themselves.
void CutOutMaskController::SetHoleSize(glm::vec2 size) {
    if (platform::ui::RectTransform* mask = MaskRect()) {
        mask->SetSize(size);
    }
    if (platform::ui::RectTransform* button = ButtonRect()) {
        button->SetSize(size);
    }
}

void CutOutMaskController::SetMaskSprite(const std::string& sprite, std::optional<glm::vec2> size) {
    // Sprite and size are independent: an empty name keeps the present sprite, and no size keeps
    // the present size.
    if (!sprite.empty()) {
        if (platform::ui::Image* mask = m_mask.Get()) {
            mask->SetSprite(sprite);
        }
        if (platform::ui::Image* button = ButtonImage()) {
            button->SetSprite(sprite);
        }
    }
    if (size) {
        // A size of (200, 80) with an offset of (20, 20) makes a hole of (220, 100).
        SetHoleSize(*size + m_sizeOffset);
    }
}

void CutOutMaskController::SetMaskSprite(const platform::ui::Image& image,
                                         std::optional<glm::vec2> size) {
    const platform::ui::RectTransform* rect = RectOf(&image);
    // A given size wins over the image's own; with neither, only the sprite changes.
    SetMaskSprite(image.Sprite(),
                  size ? size : (rect != nullptr ? std::optional(rect->Size()) : std::nullopt));
}

void CutOutMaskController::SetMaskSprite(MaskType maskType, std::optional<glm::vec2> size) {
    std::string sprite;
    // The first entry of the type is used. If there is none, the name stays empty and the mask
    // keeps its sprite, but the size is still applied.
    for (const DefaultMask& mask : m_spriteData) {
        if (mask.maskType == maskType) {
            sprite = mask.maskSprite;
            break;
        }
    }
    SetMaskSprite(sprite, size);
}

void CutOutMaskController::SetMaskPosition(glm::vec2 screenPosition,
                                           std::optional<glm::vec2> pivot) {
    if (platform::ui::RectTransform* mask = MaskRect()) {
        // Without a pivot the mask keeps its own, which Animate relies on after blending the pivot
        // itself.
        if (pivot) {
            mask->SetPivot(*pivot);
        }
        mask->SetPosition(screenPosition);
    }
    PlaceBackground();
}

void CutOutMaskController::SetMaskPosition(const platform::ui::RectTransform& rect) {
    if (platform::ui::RectTransform* mask = MaskRect()) {
        mask->SetPivot(rect.Pivot());
        mask->SetPosition(rect.GetPosition());
    }
    PlaceBackground();
}

// Brings the button and background in line with the mask, so it has to run after the mask's pivot
// and position are set. A missing background or canvas does not keep the button from following.
void CutOutMaskController::PlaceBackground() {
    platform::ui::RectTransform* mask = MaskRect();
    if (platform::ui::RectTransform* button = ButtonRect(); button != nullptr && mask != nullptr) {
        button->SetPivot(mask->Pivot());
        button->SetPosition(mask->GetPosition());
    }
    platform::ui::RectTransform* background = RectOf(m_background.Get());
    platform::ui::Canvas* canvas = GetCanvas();
    if (background == nullptr || canvas == nullptr) {
        return;
    }
    const platform::ui::ScreenSize screen = canvas->Screen();
    const glm::vec2 pixels(static_cast<float>(screen.width), static_cast<float>(screen.height));
    background->SetPivot(glm::vec2(0.5f));
    // The size is divided by the canvas scale while the position stays in screen pixels. A 1920 by
    // 1080 screen at scale 2 gives a size of 1152 by 648, which covers 2304 by 1296 pixels and
    // reaches past each edge by a tenth of the screen.
    background->SetSize(pixels * 1.2f / canvas->ScaleFactor());
    background->SetPosition(pixels * 0.5f);
}

void CutOutMaskController::SetBackgroundColor(const platform::ui::Color& colour) {
    if (platform::ui::Image* background = m_background.Get()) {
        background->SetColor(colour);
    }
}

void CutOutMaskController::SetEnableTapImage(bool enable, bool playAnimation) {
    TapImage* tap = m_tapImage.Get();
    if (tap == nullptr) {
        return;
    }
    if (!enable) {
        tap->SetActive(false);
        tap->StopAnimation();
        return;
    }
    tap->SetActive(true);
    if (platform::ui::RectTransform* mask = MaskRect()) {
        const glm::vec2 at = mask->GetPosition();
        const glm::vec2 pivot = mask->Pivot();
        const platform::ui::Rect box = mask->GetScreenRect();
        // The corner of the mask with the largest x and smallest y, whatever the pivot. A mask at
        // (400, 300) with a centred pivot and a box of 100 by 60 gives (450, 270), and the fixed
        // shift below puts the finger at (485, 330).
        const glm::vec2 finger(at.x + (1.0f - pivot.x) * box.width, at.y - pivot.y * box.height);
        tap->SetPosition(finger + glm::vec2(35.0f, 60.0f));
    }
    if (playAnimation) {
        tap->PlayAnimation();
    }
}

void CutOutMaskController::ChangeSizeOffset(glm::vec2 offset) {
    // Only the difference is applied, so the size without the offset is kept. Going from (20, 20)
    // to (30, 30) turns a hole of (220, 100) into (230, 110). The old offset is needed for this,
    // so it is replaced last.
    const glm::vec2 change = offset - m_sizeOffset;
    if (platform::ui::RectTransform* mask = MaskRect()) {
        mask->SetSize(mask->Size() + change);
    }
    if (platform::ui::RectTransform* button = ButtonRect()) {
        button->SetSize(button->Size() + change);
    }
    m_sizeOffset = offset;
}

void CutOutMaskController::Animate(const platform::ui::Image& image) {
    // The old move is stopped before the mask is read, so the new one starts from wherever the
    // mask stands and the two do not compete.
    if (_maskAnimationTween.IsActive()) {
        _maskAnimationTween.Kill();
    }
    platform::ui::RectTransform* mask = MaskRect();
    const platform::ui::RectTransform* target = RectOf(&image);
    if (mask == nullptr || target == nullptr) {
        return;
    }
    const glm::vec2 fromPosition = mask->GetPosition();
    const glm::vec2 fromSize = mask->Size();
    const glm::vec2 fromPivot = mask->Pivot();
    // The target is read once, so the mask does not follow the image if that moves during the
    // animation. The offset is added here because SetHoleSize takes a final size; fromSize already
    // contains it.
    const glm::vec2 toPosition = target->GetPosition();
    const glm::vec2 toSize = target->Size() + m_sizeOffset;
    const glm::vec2 toPivot = target->Pivot();
    _maskAnimationTween =
        GetScene()
            .Tweens()
            .To(
                [this, fromPosition, fromSize, fromPivot, toPosition, toSize, toPivot](float t) {
                    t = glm::clamp(t, 0.0f, 1.0f);
                    SetHoleSize(glm::mix(fromSize, toSize, t));
                    if (platform::ui::RectTransform* hole = MaskRect()) {
                        hole->SetPivot(glm::mix(fromPivot, toPivot, t));
                    }
                    // Comes last because it also copies the mask's new pivot and position to the
                    // button. Halfway from a size of (100, 100) to (200, 60) the hole is (150,
                    // 80).
                    SetMaskPosition(glm::mix(fromPosition, toPosition, t));
                },
                0.0f, 1.0f, 1.0f)
            .SetEase(platform::Ease::Linear)
            .SetLink(Life());
}

void CutOutMaskController::Hide() {
    CanvasController::Hide();
    if (TapImage* tap = m_tapImage.Get()) {
        // The pulse loops without end, so it has to be stopped explicitly when the canvas is
        // hidden.
        tap->StopAnimation();
    }
}

}  // namespace carlot::tutorial
