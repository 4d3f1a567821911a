/*
 * Produces a repeatable stream of random numbers from one 64-bit seed. Seed stretches it into the
 * four state words, Next advances them, and floats, ints and points are built from Next's bits.
 * Every draw moves the shared state, so the order of calls decides the results.
 */
#include "platform/random.h"

#include <cmath>

namespace carlot::platform {
namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1 to 63: a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    // SplitMix is one-to-one and x differs at each step, so at most one word can be zero; from an
    // all-zero state Next would return 0 forever.
    for (auto& s : _state) {
        s = SplitMix(x);
    }
}

// xoshiro256**: fast, small state, identical output everywhere.
uint64_t Random::Next() {
    const uint64_t result = Rotl(_state[1] * 5, 7) * 9;
    const uint64_t t = _state[1] << 17;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = Rotl(_state[3], 45);
    return result;
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps so that both 0 and 1 can come out.
    const uint32_t bits = static_cast<uint32_t>(Next() >> 40);
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Widened first, since the difference can exceed an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r = Next();
    while (r >= limit) {
        r = Next();
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

glm::vec2 Random::InsideUnitCircle() {
    const double angle = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0) * 2.0 *
                         3.14159265358979323846;
    // The square root evens out the area: a Value of 0.25 gives radius 0.5, which encloses a
    // quarter of the circle.
    const double radius = std::sqrt(static_cast<double>(Value()));
    return {static_cast<float>(radius * std::cos(angle)),
            static_cast<float>(radius * std::sin(angle))};
}

}  // namespace carlot::platform
