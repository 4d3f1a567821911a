/*
 * Moves a slot from being reserved under a gift box to being usable. Entering BoxState marks the
 * slot busy and spawns the box, whose callback asks for the active state; leaving it plays a short
 * scale tween, and HandlerActiveState clears the busy flag and shows the equipment. Both states do
 * nothing without a _handler.
 */
#include "parking/handler_state.h"

#include "clientsystem/handler.h"
#include "parking/handler_box.h"
#include "parking/template_base_so.h"
#include "platform/log.h"
#include "platform/tween.h"

namespace carlot::parking {

void HandlerActiveState::OnStateEnter(clientsystem::StateMachine&) {
    if (_handler == nullptr) {
        return;
    }
    _handler->SetIsBusy(false);
    if (platform::GameObject* part = _handler->activePart.Get()) {
        part->SetActive(true);
    }
}

void BoxState::OnStateEnter(clientsystem::StateMachine&) {
    if (_handler == nullptr) {
        return;
    }
    clientsystem::Handler* slot = _handler;
    slot->SetIsBusy(true);
    if (platform::GameObject* part = slot->activePart.Get()) {
        part->SetActive(false);
    }
    platform::Scene& scene = slot->GetScene();
    const TemplateBaseSo* templates = TemplateBaseSo::Of(scene);
    // Without a box there is nothing to tap and the slot would stay busy, so both failures in this
    // method go straight to the active state.
    if (templates == nullptr || templates->unlockBox.empty()) {
        platform::Log::Error("No gift box template for the slot " +
                             slot->GetGameObject().GetName() + "; it opens at once.");
        slot->SetActiveState();
        return;
    }
    platform::GameObject* box =
        scene.Instantiate(templates->unlockBox, &slot->GetGameObject(), slot->GetWorldData().pos);
    HandlerBox* handlerBox =
        box != nullptr ? box->GetComponentInChildren<HandlerBox>(true) : nullptr;
    if (handlerBox == nullptr) {
        platform::Log::Error("The gift box template '" + templates->unlockBox +
                             "' has no HandlerBox; the slot " + slot->GetGameObject().GetName() +
                             " opens at once.");
        // An object without a HandlerBox can't report a tap, so it is removed rather than left on
        // the slot.
        if (box != nullptr) {
            scene.Destroy(box);
        }
        slot->SetActiveState();
        return;
    }
    // The callback carries the slot's life token, since the slot may be removed before the box is
    // opened.
    handlerBox->Init(
        [life = slot->Life(), slot]() {
            if (!life.expired()) {
                slot->SetActiveState();
            }
        },
        slot->GetRequestType());
}

void BoxState::OnStateExit(clientsystem::StateMachine&) {
    if (_handler == nullptr) {
        return;
    }
    platform::GameObject& object = _handler->GetGameObject();
    // The tween ends on the scale read here: a slot at 1.0 grows to 1.2 in 0.1 s and is back at
    // 1.0 after another 0.1 s.
    const glm::vec3 scale = object.GetLocalScale();
    platform::Handle<platform::GameObject> handle(&object);
    auto get = [handle]() { return handle ? handle->GetLocalScale() : glm::vec3(1.0f); };
    auto set = [handle](glm::vec3 s) {
        if (handle) {
            handle->SetLocalScale(s);
        }
    };
    platform::TweenManager& tweens = object.GetScene().Tweens();
    platform::Sequence punch = tweens.CreateSequence();
    punch.Append(tweens.To<glm::vec3>(get, set, scale * 1.2f, 0.1f));
    punch.Append(tweens.To<glm::vec3>(get, set, scale, 0.1f));
    punch.SetLink(object.Life());
}

}  // namespace carlot::parking
