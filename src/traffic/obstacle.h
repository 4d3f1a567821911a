#pragma once

#include <glm/vec3.hpp>

#include "traffic/line.h"

namespace carlot::traffic {

/* A line routes should avoid: a route whose straight pieces cross it is scored down. */
class Obstacle : public ILine {
public:
    Obstacle() = default;
    Obstacle(const glm::vec3& start, const glm::vec3& end, float w)
        : startPoint(start), endPoint(end), width(w) {}

    glm::vec3 StartPoint() const override { return startPoint; }
    void SetStartPoint(const glm::vec3& point) override { startPoint = point; }
    glm::vec3 EndPoint() const override { return endPoint; }
    void SetEndPoint(const glm::vec3& point) override { endPoint = point; }
    float Width() const override { return width; }
    void SetWidth(float value) override { width = value; }

    glm::vec3 startPoint{0.0f};
    glm::vec3 endPoint{0.0f};
    /* Carried with the level data only. */
    float width = 0.0f;
};

}  // namespace carlot::traffic
