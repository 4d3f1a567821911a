#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/game_types.h"
#include "traffic/way_occupancy.h"
#include "traffic/way_piece.h"

namespace carlot::traffic {

class RoadUser;

class Way;

/* A route over the road network: the ways in driving order and the pieces to drive. Made by
   the route search, completed by the traffic manager, then owned by the one vehicle that drives
   it. It keeps its ways alive, so the pieces' way references stay valid while it lives. */
class Route {
public:
    explicit Route(std::vector<std::shared_ptr<Way>> routeWays);
    Route(Route&&) = default;
    Route& operator=(Route&&) = default;

    /* The give-way decision for `vehicle` driving this route: Forward when the way ahead is
       clear, Back when it must back off, WaitingForTraffic when it must hold. */
    CarState CheckTraffic(RoadUser& vehicle) const;

    /* The names of the ways joined with ",". */
    std::string ToString() const;

    Way* CurrentWay() const { return _currentWay; }
    void SetCurrentWay(Way* way) { _currentWay = way; }

    /* The ways in driving order (a copy made at construction). */
    std::vector<std::shared_ptr<Way>> ways;
    /* The pieces to drive, in order. */
    std::vector<std::unique_ptr<WayPiece>> path;
    /* Working list of straight pieces while the traffic manager scores and builds the route;
       empty once the route is handed out. */
    std::vector<StraightWay> straightPath;

private:
    /* Where the vehicles of `way` come in the give-way rule's order: the way's index among the
       route's ways, else after all of them by the index of the first curve leaving it; -1 when
       the rule does not look at the way. `_curveWays` must be up to date. */
    int LookOrderOf(const Way* way) const;
    /* Whether the route's ways are those `_lookOrder` was put in order by. */
    bool SameWays() const;
    /* Puts the vehicles found near into the give-way rule's order. */
    void PutInLookOrder() const;

    /* A vehicle the give-way check looks at, and where the rule's walk meets it first. */
    struct LookPlace {
        int way;
        uint64_t listed;
        RoadUser* vehicle;
    };

    Way* _currentWay = nullptr;
    // The give-way check's working lists, kept to spare allocations.
    mutable WayOccupancy* _occupancy = nullptr;
    mutable WayOccupancy::Look _look;
    mutable std::vector<WayOccupancy::Nearby> _nearby;
    mutable std::vector<LookPlace> _lookOrder;
    // The ways `_lookOrder` was put in order by.
    mutable std::vector<const Way*> _lookOrderWays;
    // The ways the curves leave, in path order, as of a path of `_lookWaysFor` pieces.
    mutable std::vector<const Way*> _curveWays;
    mutable size_t _lookWaysFor = static_cast<size_t>(-1);
};

/* The pair decision of the give-way rule: may `self` go on with `other` where it is? */
CarState DecideAgainst(RoadUser& self, RoadUser& other);
/* The same with the vehicle's own world position and forward axis already worked out. */
CarState DecideAgainst(RoadUser& self, const glm::vec3& position, const glm::vec3& forward,
                       RoadUser& other);

}  // namespace carlot::traffic
