#pragma once

#include <glm/vec3.hpp>

namespace carlot::traffic {

/* A line of the road network drawn by the level designer: a way or an obstacle. */
class ILine {
public:
    virtual ~ILine() = default;

    virtual glm::vec3 StartPoint() const = 0;
    virtual void SetStartPoint(const glm::vec3& point) = 0;
    virtual glm::vec3 EndPoint() const = 0;
    virtual void SetEndPoint(const glm::vec3& point) = 0;
    virtual float Width() const = 0;
    virtual void SetWidth(float width) = 0;
};

}  // namespace carlot::traffic
