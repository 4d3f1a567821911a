#pragma once

#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace carlot::traffic {

/* Plane geometry the road network relies on. */
struct MathExtensions {
    /* Whether the segments s1-e1 and s2-e2 cross in the horizontal (x, z) plane, ends included.
       Parallel segments, collinear overlapping ones too, never cross. On true `point` is the
       crossing (height 0); on false it is the zero vector. */
    static bool IsSegmentsIntersected(const glm::vec3& s1, const glm::vec3& e1, const glm::vec3& s2,
                                      const glm::vec3& e2, glm::vec3& point);
};

/* Vector helpers with the engine's float conventions. */
struct VectorExtensions {
    /* Component-wise equality within a relative 1e-6 (and a few float ulps near zero). */
    static bool Approximately(const glm::vec3& a, const glm::vec3& b);
    /* `v` scaled to length 1, or the zero vector when its length is at most 1e-5. */
    static glm::vec3 Normalized(const glm::vec3& v);
};

/* Rotation helpers (left-handed, y up, forward = +z). */
struct RotationExtensions {
    /* The rotation whose forward axis looks along `forward` with world up; identity for the
       zero vector. */
    static glm::quat LookRotation(const glm::vec3& forward);
    /* Normalised linear interpolation from `a` to `b` along the shorter arc, t clamped to
       [0, 1]. */
    static glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);
    /* The angle in degrees between two rotations (0 when they are within float noise). */
    static float Angle(const glm::quat& a, const glm::quat& b);
};

/* The same values to the bit (a zero's sign included): a value set again exactly as it was. */
template <class V>
bool SameBits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

/* Degrees per radian as the engine writes it. */
inline constexpr float kRad2Deg = 57.29578f;

}  // namespace carlot::traffic
