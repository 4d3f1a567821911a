#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene.h"

namespace carlot::clientsystem {

/* Picks the corner of a lot's floor sprite where the unlock marker floats: the corner on the
   side toward the lot's middle (x = 0) at the far end (largest z). */
class SpriteEdgeCalculator : public platform::Component {
public:
    /* Size of the sprite shown on this object, in its local x/y plane. */
    glm::vec2 spriteSize{1.0f, 1.0f};

    /* Recomputes the four corners and returns the chosen one (a world point). */
    glm::vec3 GetTargetEdge();

    glm::vec3 BottomLeftEdge() const { return _bottomLeftEdge; }
    glm::vec3 BottomRightEdge() const { return _bottomRightEdge; }
    glm::vec3 TopRightEdge() const { return _topRightEdge; }
    glm::vec3 TopLeftEdge() const { return _topLeftEdge; }

private:
    glm::vec3 _bottomLeftEdge{0.0f};
    glm::vec3 _bottomRightEdge{0.0f};
    glm::vec3 _topRightEdge{0.0f};
    glm::vec3 _topLeftEdge{0.0f};
};

}  // namespace carlot::clientsystem
