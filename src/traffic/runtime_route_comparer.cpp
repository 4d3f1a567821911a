/*
 * Scores a candidate route from its length and way count relative to the largest in its search,
 * with a heavy cut for crossing an obstacle.
 */
#include "traffic/runtime_route_comparer.h"

#include "traffic/math_extensions.h"
#include "traffic/route.h"

namespace carlot::traffic {

float RuntimeRouteComparer::GetPoint(float maxLength, int maxWayCount) const {
    float factor = 1.0f;
    if (_obstacles != nullptr && Route != nullptr) {
        for (const Obstacle& obstacle : *_obstacles) {
            for (const StraightWay& piece : Route->straightPath) {
                glm::vec3 crossing;
                if (MathExtensions::IsSegmentsIntersected(piece.src, piece.dst, obstacle.startPoint,
                                                          obstacle.endPoint, crossing)) {
                    // Set, not multiplied, so several crossings cost the same as one.
                    factor = 0.02f;
                }
            }
        }
    }
    // With length 50 of at most 100 and 2 ways of at most 4, this gives 2 * 0.3 + 2 * 0.7 = 2.0,
    // or 0.04 after a crossing.
    return factor * (maxLength / _length * 0.3f +
                     static_cast<float>(maxWayCount) / static_cast<float>(_wayCount) * 0.7f);
}

}  // namespace carlot::traffic
