#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace carlot::platform {

/* Seeded uniform random numbers with the engine's conventions. The same seed gives the same
   sequence on every platform (no standard-library distributions). */
class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed);
    /* Next raw 64-bit value. */
    uint64_t Next();
    /* A float in [0, 1], both ends included. */
    float Value();
    /* A float in [min, max], both ends included. */
    float Range(float min, float max);
    /* An int in [min, max): max excluded; returns min when max <= min. */
    int Range(int min, int max);
    /* A point inside (or on) the unit circle, uniformly distributed over its area. */
    glm::vec2 InsideUnitCircle();

private:
    uint64_t _state[4];
};

}  // namespace carlot::platform
