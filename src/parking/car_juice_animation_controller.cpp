/*
 * Picks an animator trigger from a state change. Entering Forward is tested first, so it wins over
 * leaving it; a change between two other states fires nothing.
 */
#include "parking/car_juice_animation_controller.h"

#include "platform/animation.h"

namespace carlot::parking {

void CarJuiceAnimationController::OnVehicleStateChanged(CarState previous, CarState next) {
    platform::Animator* animator = m_animator.Get();
    if (animator == nullptr) {
        return;
    }
    if (next == CarState::Forward) {
        animator->SetTrigger(m_accelerateParameter);
    } else if (previous == CarState::Forward) {
        animator->SetTrigger(m_decelerateParameter);
    }
}

}  // namespace carlot::parking
