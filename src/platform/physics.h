#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene.h"

namespace carlot::platform {

/* A box that rays hit: `size` around `center`, in its object's local space (it turns and
   scales with the object), on a named layer ("Ground"). Only live colliders (enabled, object
   active) are hit. */
class BoxCollider : public Component {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    std::string layer = "Default";

    /* Where the ray `origin` + t × `direction` first enters the box, as t ≥ 0 (0 when the origin
       is inside), or a negative number when it misses. */
    float Intersect(const glm::vec3& origin, const glm::vec3& direction) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/* The first collider a ray hits. */
struct RaycastHit {
    BoxCollider* collider = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
    explicit operator bool() const { return collider != nullptr; }
};

/* The ray casts of one scene against its live colliders. */
class Physics {
public:
    /* The nearest collider hit by the ray within `maxDistance` (along a unit `direction`), on
       `layer` (empty: any layer); among equally near ones the one that went live first. */
    static RaycastHit Raycast(const Scene& scene, const glm::vec3& origin,
                              const glm::vec3& direction, float maxDistance,
                              const std::string& layer = "");

    // Colliders register themselves while they are live.
    void Add(BoxCollider* collider);
    void Remove(BoxCollider* collider);

private:
    std::vector<Handle<BoxCollider>> _colliders;  // in the order they went live
};

/* A component that hears presses on its object's colliders (the pointer pressed with the ray
   through it hitting a collider of this object or one below it first) and the release of such a
   press, wherever the pointer is then. */
class IWorldPointerHandler {
public:
    virtual ~IWorldPointerHandler() = default;
    virtual void OnPointerDown() = 0;
    virtual void OnPointerUp() = 0;
};

}  // namespace carlot::platform
