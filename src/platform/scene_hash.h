#pragma once

#include <cstdint>

namespace carlot::platform {

class Scene;

/* A fingerprint of a scene: every object's name, activity and local transform (exact float
   bits), in scene order. Two games that hash alike after the same frames are in the same state;
   golden results pin it for fixed seeds. */
std::uint64_t SceneStateHash(const Scene& scene);

}  // namespace carlot::platform
