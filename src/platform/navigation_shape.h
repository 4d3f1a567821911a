#pragma once

#include <vector>

#include <glm/vec2.hpp>

namespace carlot::platform {

/* A flat shape on the ground plane, used to describe walkable areas and the obstacles cut out of
   them. Points are (x, z) pairs stored in glm::vec2 (the vector's y holds the world z). */
struct NavShape {
    enum class Kind { Rect, Polygon, Circle };

    Kind kind = Kind::Rect;
    /* Rect: {min, max}; Polygon: its vertices in order (either winding, convex or not, the
       even-odd rule decides what is inside); Circle: {center}. */
    std::vector<glm::vec2> points;
    /* Circle only. */
    float radius = 0.0f;

    static NavShape Rect(glm::vec2 min, glm::vec2 max);
    static NavShape Polygon(std::vector<glm::vec2> vertices);
    static NavShape Circle(glm::vec2 center, float radius);

    /* True if p lies inside the shape or on its border. */
    bool Contains(glm::vec2 p) const;
    /* Distance from p to the shape; 0 inside. */
    float Distance(glm::vec2 p) const;
    /* The axis-aligned box around the shape. */
    void Bounds(glm::vec2& min, glm::vec2& max) const;
};

/* A box on the ground plane turned by a yaw angle around the up axis, with the engine's rotation
   convention: the box's local x axis points along (cos yaw, -sin yaw) and its local z axis along
   (sin yaw, cos yaw) in world (x, z), as glm::angleAxis(yaw, up) turns them. */
class NavBox {
public:
    NavBox() = default;
    /* `halfExtents`: half sizes along the local x and z axes. */
    NavBox(glm::vec2 center, glm::vec2 halfExtents, float yaw);

    glm::vec2 Center() const { return _center; }
    glm::vec2 HalfExtents() const { return _halfExtents; }
    float Yaw() const { return _yaw; }

    /* Distance from p to the box; 0 inside. */
    float Distance(glm::vec2 p) const;
    /* The axis-aligned box around the box grown by `margin` on every side. */
    void Bounds(float margin, glm::vec2& min, glm::vec2& max) const;

private:
    glm::vec2 _center{0.0f};
    glm::vec2 _halfExtents{0.0f};
    float _yaw = 0.0f;
    float _cos = 1.0f;
    float _sin = 0.0f;
};

}  // namespace carlot::platform
