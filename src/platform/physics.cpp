/*
 * Finds the nearest box a ray hits in a scene. Colliders enter themselves in the scene's Physics
 * service when enabled and leave it when disabled; a ray cast then filters that list and asks each
 * remaining box for its entry distance. The list's order matters, because it decides between equal
 * distances.
 */
#include "platform/physics.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace carlot::platform {

float BoxCollider::Intersect(const glm::vec3& origin, const glm::vec3& direction) const {
    // In the box's local space the ray keeps its parameter t (the map is affine).
    const GameObject& object = GetGameObject();
    const glm::vec3 o = object.InverseTransformPoint(origin);
    // Left unnormalised, so t keeps the scale of the world ray even when the object is scaled.
    const glm::vec3 d = object.InverseTransformPoint(origin + direction) - o;
    const glm::vec3 lo = center - 0.5f * size;
    const glm::vec3 hi = center + 0.5f * size;
    // Starting at 0 discards what lies behind the origin. With a side from -0.5 to 0.5, o = -2 and
    // d = 1, the axis is entered at t = 1.5 and left at 2.5.
    float enter = 0.0f;
    float leave = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these faces never crosses them: it misses when it starts outside them,
        // and otherwise this axis sets no limit.
        if (d[axis] == 0.0f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) {
                return -1.0f;
            }
            continue;
        }
        float t0 = (lo[axis] - o[axis]) / d[axis];
        float t1 = (hi[axis] - o[axis]) / d[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) {
            return -1.0f;
        }
    }
    return enter;
}

void BoxCollider::OnEnable() {
    Physics* physics = GetScene().GetService<Physics>();
    // The first collider enabled in a scene creates the service.
    if (physics == nullptr) {
        physics = GetScene().Services().Own<Physics>(std::make_unique<Physics>());
    }
    physics->Add(this);
}

void BoxCollider::OnDisable() {
    if (Physics* physics = GetScene().GetService<Physics>()) {
        physics->Remove(this);
    }
}

void Physics::Add(BoxCollider* collider) {
    // Removing first prevents a double entry and drops handles of destroyed colliders; a collider
    // added again moves to the end.
    Remove(collider);
    _colliders.emplace_back(collider);
}

void Physics::Remove(BoxCollider* collider) {
    std::erase_if(_colliders, [collider](const Handle<BoxCollider>& c) {
        return c.Get() == nullptr || c.Get() == collider;
    });
}

RaycastHit Physics::Raycast(const Scene& scene, const glm::vec3& origin, const glm::vec3& direction,
                            float maxDistance, const std::string& layer) {
    RaycastHit best;
    const Physics* physics = scene.GetService<Physics>();
    if (physics == nullptr) {
        return best;
    }
    float nearest = maxDistance;
    for (const Handle<BoxCollider>& handle : physics->_colliders) {
        const BoxCollider* collider = handle.Get();
        if (collider == nullptr || !collider->IsActiveAndEnabled() ||
            (!layer.empty() && collider->layer != layer)) {
            continue;
        }
        const float t = collider->Intersect(origin, direction);
        // The first hit may lie exactly at maxDistance; later ones must be strictly nearer, so
        // ties stay with the earlier entry.
        if (t >= 0.0f && (best.collider == nullptr ? t <= nearest : t < nearest)) {
            nearest = t;
            best.collider = const_cast<BoxCollider*>(collider);
            best.distance = t;
            best.point = origin + t * direction;
        }
    }
    return best;
}

}  // namespace carlot::platform
