#pragma once

#include <cstdint>
#include <vector>

namespace carlot::platform {

/* The grime laid over a dirty surface: `size` x `size` bytes (one channel, tiling), splotches of
   dirt on a mostly clean ground, the same bytes on every platform. */
std::vector<uint8_t> GrimeTexture(int size);

}  // namespace carlot::platform
