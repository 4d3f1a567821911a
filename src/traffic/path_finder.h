#pragma once

#include <memory>
#include <vector>

#include "traffic/intersection_point.h"
#include "traffic/route.h"

namespace carlot::traffic {

class Way;

/* The exhaustive route search: every simple route (no way twice) between two ways, in
   discovery order. One per traffic manager, reused for every search; each search overwrites
   the previous one's inputs and results. */
class PathFinder {
public:
    /* Every simple route from `startWay` to `endWay` over `ways`, turning only at the given
       intersection points whose two ways are both allowed. Two points joining the same pair of
       ways make every route through that pair appear twice. The result is `allRoutes`, valid
       until the next search. */
    const std::vector<Route>& GetAllRoutes(const std::vector<std::shared_ptr<Way>>& ways,
                                           const std::vector<IntersectionPoint>& intersectionPoints,
                                           const std::shared_ptr<Way>& startWay,
                                           const std::shared_ptr<Way>& endWay);

    /* Routes found by the last search. */
    std::vector<Route> allRoutes;
    /* Ways allowed in the last search. */
    std::vector<std::shared_ptr<Way>> _ways;
    /* Intersection points usable in the last search, in their given order. */
    std::vector<IntersectionPoint> _intersectionPoints;

private:
    void Step(const std::shared_ptr<Way>& way, const Way* endWay);
    /* Neighbours of a way in `_intersectionPoints` order (duplicates kept). */
    const std::vector<std::shared_ptr<Way>>& NeighboursOf(const Way* way);

    std::vector<std::shared_ptr<Way>> _current;
    std::vector<const Way*> _visited;
    // Neighbour lists of the current search, built on first visit of each way.
    std::vector<std::pair<const Way*, std::vector<std::shared_ptr<Way>>>> _neighbours;
};

}  // namespace carlot::traffic
