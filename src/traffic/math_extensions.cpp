/*
 * Supplies the segment crossing test and the tolerant vector and rotation helpers for the road
 * code. The functions keep no state, and degenerate input gets a fixed answer instead of a
 * division by zero.
 */
#include "traffic/math_extensions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

namespace carlot::traffic {

// Solves s1 + t*r = s2 + u*s in x and z. For (0,0)-(4,0) and (2,-1)-(2,3), d is 16, u is 0.25 and
// t is 0.5, so the crossing is (2,0).
bool MathExtensions::IsSegmentsIntersected(const glm::vec3& s1, const glm::vec3& e1,
                                           const glm::vec3& s2, const glm::vec3& e2,
                                           glm::vec3& point) {
    point = glm::vec3(0.0f);
    float rx = e1.x - s1.x;
    float rz = e1.z - s1.z;
    float sx = e2.x - s2.x;
    float sz = e2.z - s2.z;
    float d = rx * sz - rz * sx;
    // A segment of zero length also ends here.
    if (d == 0.0f) {
        return false;  // parallel
    }
    float u = (rx * (s1.z - s2.z) - rz * (s1.x - s2.x)) / d;
    float t = ((s1.z - s2.z) * sx - (s1.x - s2.x) * sz) / d;
    if (u < 0.0f || u > 1.0f || t < 0.0f || t > 1.0f) {
        return false;
    }
    point = glm::vec3(s1.x + rx * t, 0.0f, s1.z + rz * t);
    return true;
}

bool VectorExtensions::Approximately(const glm::vec3& a, const glm::vec3& b) {
    // Eight times the smallest positive (denormal) float, as the engine's float comparison.
    const float tiny = std::numeric_limits<float>::denorm_min() * 8.0f;
    for (int i = 0; i < 3; ++i) {
        float limit = std::max(1e-6f * std::max(std::abs(a[i]), std::abs(b[i])), tiny);
        // Strictly below, yet equal values pass because the limit is never 0. Written as a
        // negation so that NaN counts as different. Near 1000 the limit is about 0.001.
        if (!(std::abs(b[i] - a[i]) < limit)) {
            return false;
        }
    }
    return true;
}

glm::vec3 VectorExtensions::Normalized(const glm::vec3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : glm::vec3(0.0f);
}

glm::quat RotationExtensions::LookRotation(const glm::vec3& forward) {
    glm::vec3 f = VectorExtensions::Normalized(forward);
    if (f == glm::vec3(0.0f)) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Within about a quarter of a degree of vertical, forward and up no longer span a plane to
    // build the axes from.
    if (std::abs(glm::dot(f, up)) > 0.99999f) {
        // Looking straight up or down: keep the engine's convention of turning about x.
        return glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), f);
    }
    return glm::quatLookAtLH(f, up);
}

glm::quat RotationExtensions::Lerp(const glm::quat& a, const glm::quat& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // A quaternion and its negative are the same rotation; flipping one keeps the blend on the
    // shorter arc.
    glm::quat target = glm::dot(a, b) < 0.0f ? -b : b;
    glm::quat q = a * (1.0f - t) + target * t;
    float len = glm::length(q);
    return len > 0.0f ? q / len : b;
}

float RotationExtensions::Angle(const glm::quat& a, const glm::quat& b) {
    // The absolute value treats q and -q alike, and the cap keeps rounding from pushing `acos` out
    // of its domain. Angles below roughly 0.16 degrees come out as 0.
    float c = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return c > 0.999999f ? 0.0f : 2.0f * std::acos(c) * kRad2Deg;
}

}  // namespace carlot::traffic
