/*
 * Answers which ways a crossing joins by comparing way ids alone; its position plays no part.
 */
#include "traffic/intersection_point.h"

#include "traffic/way.h"

namespace carlot::traffic {

bool IntersectionPoint::IsEqual(const Way& way1, const Way& way2) const {
    return (w1Id == way1.Id || w1Id == way2.Id) && (w2Id == way1.Id || w2Id == way2.Id);
}

bool IntersectionPoint::Any(const Way& way) const {
    return way.Id == w1Id || way.Id == w2Id;
}

// For a point joining A and B, way A gives B's id and way B gives A's.
std::optional<std::string> IntersectionPoint::GetConnectedWay(const Way& way) const {
    if (w1Id == way.Id) {
        return w2Id;
    }
    if (w2Id == way.Id) {
        return w1Id;
    }
    return std::nullopt;
}

}  // namespace carlot::traffic
