/*
 * Tracks whether an emitter plays and counts its bursts; stopping leaves the count alone.
 */
#include "platform/particles.h"

namespace carlot::platform {

void ParticleEmitter::Awake() {
    if (playOnAwake) {
        Play();
    }
}

void ParticleEmitter::Play() {
    _playing = true;
    ++_bursts;
}

void ParticleEmitter::Stop() {
    _playing = false;
}

}  // namespace carlot::platform
