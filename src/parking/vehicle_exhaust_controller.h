#pragma once

#include <vector>

#include "parking/vehicle_state_listener.h"
#include "platform/object.h"

namespace carlot::platform {
class ParticleEmitter;
}

namespace carlot::parking {

/* Sets the exhaust's emission rate by the vehicle's state. */
class VehicleExhaustController : public VehicleStateListener {
public:
    /* The particles per second of the exhaust in one state. */
    struct StateEmissionPair {
        CarState m_carState = CarState::Idle;
        float m_emissionRate = 0.0f;
    };

    /* Plays or stops the exhaust particles (the exhaust-fix effect). */
    void SetExhaustParticleActive(bool active);
    /* The rate for a state: its own pair, else the first pair; 0 without pairs. */
    float EmissionRateFor(CarState state) const;

    std::vector<StateEmissionPair> m_stateEmissionPairs;
    platform::Handle<platform::ParticleEmitter> m_exhaustParticle;

protected:
    void OnVehicleStateChanged(CarState previous, CarState next) override;
};

}  // namespace carlot::parking
