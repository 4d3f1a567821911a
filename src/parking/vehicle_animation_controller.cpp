/*
 * Turns a vehicle's state and its faults into boolean parameters of the animator. The fault flags
 * are set independently of the state, so a state change leaves them as they were. Without an
 * animator the calls do nothing.
 */
#include "parking/vehicle_animation_controller.h"

#include "platform/animation.h"

namespace carlot::parking {

void VehicleAnimationController::OnVehicleStateChanged(CarState /*previous*/, CarState next) {
    platform::Animator* animator = m_animator.Get();
    if (animator == nullptr) {
        return;
    }
    // Held in traffic, the vehicle still counts as running: WaitingForTraffic gives running true
    // and driving false.
    bool running = next != CarState::Idle && next != CarState::InPark;
    animator->SetBool(kIsRunning, running);
    animator->SetBool(kIsDriving, running && (next == CarState::Forward || next == CarState::Back));
}

void VehicleAnimationController::SetEngineBroken(bool broken) {
    if (platform::Animator* animator = m_animator.Get()) {
        animator->SetBool(kEngineBroken, broken);
    }
}

void VehicleAnimationController::SetTireBroken(bool broken) {
    if (platform::Animator* animator = m_animator.Get()) {
        animator->SetBool(kTireBroken, broken);
    }
}

}  // namespace carlot::parking
