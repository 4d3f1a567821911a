#pragma once

#include <vector>

#include "traffic/obstacle.h"

namespace carlot::traffic {

class Route;

/* The score card of one candidate route of a search. */
class RuntimeRouteComparer {
public:
    RuntimeRouteComparer(const std::vector<Obstacle>* obstacles, float length, int wayCount,
                         const Route* route)
        : _length(length), _wayCount(wayCount), _obstacles(obstacles), Route(route) {}

    /* The candidate's score, higher is better: shorter routes and, weighing more, routes over
       fewer ways; a route whose straight pieces cross an obstacle keeps 0.02 of its score.
       `maxLength` and `maxWayCount` are the largest over the candidates of the same search. */
    float GetPoint(float maxLength, int maxWayCount) const;

    float _length;
    int _wayCount;
    const std::vector<Obstacle>* _obstacles;
    /* The candidate; its working straight path is what crosses obstacles or not. */
    const traffic::Route* Route;
};

}  // namespace carlot::traffic
