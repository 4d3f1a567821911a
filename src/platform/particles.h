#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec4.hpp>

#include "platform/scene.h"

namespace carlot::platform {

/* A particle effect as the renderer reads it: playing or not, the emission rate over time
   (particles per second) and a count of one-shot plays. Switching its object off stops the
   emission the renderer shows; the settings are kept. */
class ParticleEmitter : public Component {
public:
    /* Starts emitting; each call counts as one burst (a one-shot effect plays once per call). */
    void Play();
    /* Stops emitting (particles already out fade on their own in the renderer). */
    void Stop();
    bool IsPlaying() const { return _playing; }

    void SetRateOverTime(float particlesPerSecond) { _rateOverTime = particlesPerSecond; }
    float GetRateOverTime() const { return _rateOverTime; }

    /* Starts playing at creation (the effect's "play on awake"). */
    bool playOnAwake = false;

    /* The colour new particles start with instead of their look's (a paint spray's shade). */
    std::optional<glm::vec4> startColor;

    /* How many times Play was called. */
    int64_t BurstCount() const { return _bursts; }

protected:
    void Awake() override;

private:
    bool _playing = false;
    float _rateOverTime = 10.0f;
    int64_t _bursts = 0;
};

}  // namespace carlot::platform
