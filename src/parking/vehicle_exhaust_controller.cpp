/*
 * Looks up an emission rate for each new vehicle state and passes it to the particle emitter.
 * Playing and stopping the particles is separate and leaves the rate as it is.
 */
#include "parking/vehicle_exhaust_controller.h"

#include "platform/particles.h"

namespace carlot::parking {

float VehicleExhaustController::EmissionRateFor(CarState state) const {
    // The first matching pair wins. With pairs (Idle, 5) and (InQueue, 12), InQueue gives 12 and
    // any other state gives 5.
    for (const StateEmissionPair& pair : m_stateEmissionPairs) {
        if (pair.m_carState == state) {
            return pair.m_emissionRate;
        }
    }
    return m_stateEmissionPairs.empty() ? 0.0f : m_stateEmissionPairs.front().m_emissionRate;
}

void VehicleExhaustController::OnVehicleStateChanged(CarState /*previous*/, CarState next) {
    // Without pairs the emitter keeps its own rate instead of being set to 0.
    if (m_stateEmissionPairs.empty()) {
        return;
    }
    if (platform::ParticleEmitter* exhaust = m_exhaustParticle.Get()) {
        exhaust->SetRateOverTime(EmissionRateFor(next));
    }
}

void VehicleExhaustController::SetExhaustParticleActive(bool active) {
    platform::ParticleEmitter* exhaust = m_exhaustParticle.Get();
    if (exhaust == nullptr) {
        return;
    }
    if (active) {
        exhaust->Play();
    } else {
        exhaust->Stop();
    }
}

}  // namespace carlot::parking
