/*
 * Builds a tiling greyscale dirt mask from hashed lattice noise. Lattice gives a repeatable value
 * per grid point, ValueNoise blends four neighbouring points into a smooth field, and GrimeTexture
 * sums three scales of it before cutting off the low part. Nothing is stored between calls, so
 * equal sizes give equal pixels.
 */
#include "platform/render/procedural_textures.h"

#include <algorithm>
#include <cmath>

namespace carlot::platform {

namespace {

/* A lattice value in 0..1 from a small integer hash (wrapping at `period` so the noise tiles). */
float Lattice(int x, int y, int period, uint32_t seed) {
    // The double modulo brings negative coordinates into range too: with period 4, -1 becomes 3
    // and 4 becomes 0, so opposite edges share lattice values.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

float Smooth(float t) {
    // The slope is zero at 0 and 1, which hides the lattice cell borders.
    return t * t * (3.0f - 2.0f * t);
}

float ValueNoise(float x, float y, int period, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(x0));
    const float fy = Smooth(y - static_cast<float>(y0));
    const float a = Lattice(x0, y0, period, seed);
    const float b = Lattice(x0 + 1, y0, period, seed);
    const float c = Lattice(x0, y0 + 1, period, seed);
    const float d = Lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

}  // namespace

std::vector<uint8_t> GrimeTexture(int size) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(size);
            const float v = static_cast<float>(y) / static_cast<float>(size);
            // Three octaves, each tiling over the texture.
            float n = 0.55f * ValueNoise(u * 4.0f, v * 4.0f, 4, 1u) +
                      0.3f * ValueNoise(u * 8.0f, v * 8.0f, 8, 2u) +
                      0.15f * ValueNoise(u * 16.0f, v * 16.0f, 16, 3u);
            // Splotches: only the upper part of the noise is dirt.
            n = std::clamp((n - 0.42f) * 3.2f, 0.0f, 1.0f);
            // The octave weights add up to 1, so n starts in 0..1; 0.6 becomes 0.576 after the cut
            // and is stored as 147.
            pixels[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(std::lround(n * 255.0f));
        }
    }
    return pixels;
}

}  // namespace carlot::platform
