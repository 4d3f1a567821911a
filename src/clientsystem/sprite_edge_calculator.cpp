/*
 * Places the sprite's corners in world space, keeps them for the getters and picks one by a pass
 * over all four. The stored corners are zero until GetTargetEdge has run, and later movement of
 * the object reaches them only through another call.
 */
#include "clientsystem/sprite_edge_calculator.h"

#include <array>

namespace carlot::clientsystem {

glm::vec3 SpriteEdgeCalculator::GetTargetEdge() {
    const platform::GameObject& object = GetGameObject();
    const float w = spriteSize.x * 0.5f;
    const float h = spriteSize.y * 0.5f;
    _bottomLeftEdge = object.TransformPoint(glm::vec3(-w, -h, 0.0f));
    _topRightEdge = object.TransformPoint(glm::vec3(w, h, 0.0f));
    _bottomRightEdge = object.TransformPoint(glm::vec3(w, -h, 0.0f));
    _topLeftEdge = object.TransformPoint(glm::vec3(-w, h, 0.0f));

    const std::array<glm::vec3, 4> candidates = {_bottomLeftEdge, _bottomRightEdge, _topRightEdge,
                                                 _topLeftEdge};
    const bool leftLot = object.GetPosition().x < 0.0f;
    glm::vec3 best = _bottomLeftEdge;
    for (const glm::vec3& candidate : candidates) {
        // Coordinates are cut to whole units, so 3.2 and 3.9 both count as 3. Since equal values
        // pass the test below, the later of two such corners in the list wins.
        const int cx = static_cast<int>(candidate.x);
        const int cz = static_cast<int>(candidate.z);
        const int bx = static_cast<int>(best.x);
        const int bz = static_cast<int>(best.z);
        const bool towardSide = leftLot ? cx >= bx : cx <= bx;
        // A corner replaces the best one only when it is no worse on both axes.
        if (towardSide && cz >= bz) {
            best = candidate;
        }
    }
    return best;
}

}  // namespace carlot::clientsystem
