/*
 * Answers point queries for flat shapes and turned boxes: whether a point is inside, how far away
 * it is, and which axis-aligned box encloses the shape. A NavShape picks its formula by kind and
 * reads its points to match, so the two must agree. Polygon containment and distance share one
 * segment helper. A NavBox instead brings the point into its own axes, with the sine and cosine
 * stored at construction.
 */
#include "platform/navigation_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace carlot::platform {
namespace {

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    // Two equal ends would divide by zero; t = 0 then measures the distance to a.
    float t = lengthSquared > 0.0f ? glm::dot(p - a, ab) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

bool PolygonContains(const std::vector<glm::vec2>& poly, glm::vec2 p) {
    bool inside = false;
    const size_t n = poly.size();
    // j trails i by one vertex and starts at the last, so the closing edge is covered. With no
    // vertices n - 1 wraps, but the body never runs.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const glm::vec2 a = poly[i];
        const glm::vec2 b = poly[j];
        if (SegmentDistance(p, a, b) == 0.0f) {
            return true;  // on the border
        }
        if ((a.y > p.y) != (b.y > p.y)) {
            // The ends lie on different sides of p.y, so the divisor is not zero. For a (0, 0), b
            // (4, 4) and p (1, 2), x is 2, right of p, which flips inside.
            const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

}  // namespace

NavShape NavShape::Rect(glm::vec2 min, glm::vec2 max) {
    NavShape shape;
    shape.kind = Kind::Rect;
    shape.points = {glm::min(min, max), glm::max(min, max)};
    return shape;
}

NavShape NavShape::Polygon(std::vector<glm::vec2> vertices) {
    NavShape shape;
    shape.kind = Kind::Polygon;
    shape.points = std::move(vertices);
    return shape;
}

NavShape NavShape::Circle(glm::vec2 center, float radius) {
    NavShape shape;
    shape.kind = Kind::Circle;
    shape.points = {center};
    shape.radius = radius;
    return shape;
}

bool NavShape::Contains(glm::vec2 p) const {
    switch (kind) {
        case Kind::Rect:
            return p.x >= points[0].x && p.x <= points[1].x && p.y >= points[0].y &&
                   p.y <= points[1].y;
        case Kind::Circle:
            return glm::length(p - points[0]) <= radius;
        case Kind::Polygon:
            return points.size() >= 3 && PolygonContains(points, p);
    }
    return false;
}

float NavShape::Distance(glm::vec2 p) const {
    switch (kind) {
        case Kind::Rect: {
            // Per axis, at most one difference is positive. For the rect (0, 0) to (4, 2) and p
            // (7, 6), outside is (3, 4) and the distance 5.
            const glm::vec2 outside = glm::max(glm::max(points[0] - p, p - points[1]), 0.0f);
            return glm::length(outside);
        }
        case Kind::Circle:
            return std::max(glm::length(p - points[0]) - radius, 0.0f);
        case Kind::Polygon: {
            if (points.empty()) {
                return std::numeric_limits<float>::infinity();
            }
            if (Contains(p)) {
                return 0.0f;
            }
            float best = std::numeric_limits<float>::infinity();
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                best = std::min(best, SegmentDistance(p, points[j], points[i]));
            }
            return best;
        }
    }
    return std::numeric_limits<float>::infinity();
}

void NavShape::Bounds(glm::vec2& min, glm::vec2& max) const {
    if (kind == Kind::Circle) {
        min = points[0] - glm::vec2(radius);
        max = points[0] + glm::vec2(radius);
        return;
    }
    // A polygon without vertices keeps these inverted bounds: min at +infinity, max at -infinity.
    min = glm::vec2(std::numeric_limits<float>::infinity());
    max = -min;
    for (const glm::vec2 point : points) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
}

NavBox::NavBox(glm::vec2 center, glm::vec2 halfExtents, float yaw)
    : _center(center),
      _halfExtents(glm::abs(halfExtents)),
      _yaw(yaw),
      _cos(std::cos(yaw)),
      _sin(std::sin(yaw)) {}

float NavBox::Distance(glm::vec2 p) const {
    const glm::vec2 d = p - _center;
    // Projects d on the box's two axes, which undoes the yaw.
    const glm::vec2 local(d.x * _cos - d.y * _sin, d.x * _sin + d.y * _cos);
    const glm::vec2 outside = glm::max(glm::abs(local) - _halfExtents, 0.0f);
    return glm::length(outside);
}

void NavBox::Bounds(float margin, glm::vec2& min, glm::vec2& max) const {
    const float c = std::abs(_cos);
    const float s = std::abs(_sin);
    const glm::vec2 extent(_halfExtents.x * c + _halfExtents.y * s + margin,
                           _halfExtents.x * s + _halfExtents.y * c + margin);
    min = _center - extent;
    max = _center + extent;
}

}  // namespace carlot::platform
