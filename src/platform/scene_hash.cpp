/*
 * Folds the scene's objects, in the order Objects() yields them, into one running 64-bit hash, so
 * their order counts as well as their content. An empty scene yields the hash's start value.
 */
#include "platform/scene_hash.h"

#include <cstring>
#include <string>

#include "platform/scene.h"

namespace carlot::platform {
namespace {

/* 64-bit FNV-1a, fed byte by byte so the result does not depend on padding. */
class Fnv1a {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // The XOR comes before the multiply, as FNV-1a requires; the unsigned product wraps
            // modulo 2^64.
            _hash = (_hash ^ bytes[i]) * 1099511628211ULL;
        }
    }
    void Floats(const float* values, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t bits = 0;
            // Hashing bits means 0.0 and -0.0 differ here although they compare equal.
            std::memcpy(&bits, &values[i], sizeof(bits));
            Bytes(&bits, sizeof(bits));
        }
    }
    std::uint64_t Value() const { return _hash; }

private:
    std::uint64_t _hash = 14695981039346656037ULL;
};

}  // namespace

std::uint64_t SceneStateHash(const Scene& scene) {
    Fnv1a hash;
    for (const GameObject* object : scene.Objects()) {
        const std::string& name = object->GetName();
        hash.Bytes(name.data(), name.size());
        // Both states share one byte: active and destroyed gives 1 | 2 = 3.
        const unsigned char flags = static_cast<unsigned char>((object->IsActiveSelf() ? 1 : 0) |
                                                               (object->IsDestroyed() ? 2 : 0));
        hash.Bytes(&flags, 1);
        const glm::vec3& p = object->GetLocalPosition();
        const glm::quat& q = object->GetLocalRotation();
        const glm::vec3& s = object->GetLocalScale();
        // Naming each component keeps the hash independent of the order in which glm stores a
        // quaternion.
        const float pose[10] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z};
        hash.Floats(pose, 10);
    }
    return hash.Value();
}

}  // namespace carlot::platform
