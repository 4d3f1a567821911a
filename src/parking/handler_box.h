#pragma once

#include <functional>
#include <string>

#include <glm/vec4.hpp>

#include "foundation/game_types.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace carlot::parking {

class ClickListener;

/* The material values of the gift box body that the renderer reads: the shine position
   ("_Slide") and the tint ("_AdditionalColor"). */
class BoxMaterial : public platform::Component {
public:
    float slide = -0.75f;
    glm::vec4 additionalColor{0.0f, 0.0f, 0.0f, 0.0f};
    /* Not animated. */
    std::string effectSprite;
    /* Whether the box mesh is drawn (hidden while the box bursts open). */
    bool meshVisible = true;
};

/* The gift box of a new slot: idles with bounces and flashes until the player taps it, then
   opens (with its particle burst when it has one) and hands the slot over. */
class HandlerBox : public platform::Component {
public:
    /* The box body: mesh, material, tap area, optional particle effect below it. */
    platform::Handle<platform::GameObject> m_box;
    /* Tint of the flashes. */
    glm::vec4 m_boxEffectColor{1.0f, 1.0f, 1.0f, 1.0f};

    /* Seconds between the tap and the hand-over when the box has a particle effect. */
    static constexpr float kOpenDelay = 0.3f;

    /* Stores both, listens to the first press on the box and starts the idle effect. */
    void Init(std::function<void()> onUnlock, RequestType belongedType);
    RequestType BelongedType() const { return _belongedType; }
    /* True from the tap until the box is gone. */
    bool IsOpening() const { return _opening; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void StartIdleEffect();
    void Open();
    void Complete();

    ClickListener* _listener = nullptr;
    std::function<void()> _onUnlock;
    platform::Sequence _boxAnimationSequence;
    platform::Sequence _boxEffectSequence;
    RequestType _belongedType = RequestType::None;
    bool _opening = false;
};

}  // namespace carlot::parking
