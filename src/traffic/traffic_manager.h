#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <glm/vec3.hpp>

#include "foundation/game_types.h"
#include "foundation/singletons.h"
#include "traffic/intersection_point.h"
#include "traffic/obstacle.h"
#include "traffic/path_finder.h"
#include "traffic/road_network.h"
#include "traffic/route.h"
#include "traffic/runtime_route_comparer.h"
#include "traffic/way.h"

namespace carlot::platform {
class Resources;
}

namespace carlot::traffic {

/* The traffic service of the current run: holds the run's road network and answers which
   route leads from a point to another over the ways of given kinds. It sits on the run's own
   scene object, so the manager of the active run is the one vehicles reach. */
class TrafficManager : public foundation::SceneSingleton<TrafficManager> {
public:
    /* Replaces the whole network (the run's level data). The network does not change while
       the run lives; routes already handed out keep the ways they use. */
    void SetNetwork(RoadNetwork network);
    /* Loads the network from a data resource ("runs/r0/roads.json"); on failure logs the
       error and keeps the network as it was. */
    bool LoadNetwork(const platform::Resources& resources, const std::string& name);

    /* A route from `srcPoint` to `dstPoint` over the ways matching `types` (empty: all),
       with its corners turned into curves sized for a vehicle of `vehicleLength`; none when
       the two points' ways are not connected over those ways. `vehicleType` plays no part. */
    std::unique_ptr<Route> CalculateRoute(const glm::vec3& srcPoint, const glm::vec3& dstPoint,
                                          ClientType vehicleType, float vehicleLength,
                                          const std::vector<RoadType>& types);

    /* The location test: is the point inside the way's box of width `wayWidth`? Only points
       at height exactly 0 can be inside. */
    bool IsPointInWayBounds(const glm::vec3& point, const Way& way) const;
    /* The first way whose box holds the point, else the nearest way; none without ways. */
    std::shared_ptr<Way> GetBelongedWay(const glm::vec3& point) const;
    /* The first way with that id, or none. */
    std::shared_ptr<Way> GetWay(const std::string& id) const;
    /* The ways joined to `way` by the network's intersection points, in point order (an
       entry is empty when its id names no way). */
    std::vector<std::shared_ptr<Way>> GetConnectedWays(const Way& way) const;
    /* The ways matching the filter, in list order; all ways for an empty filter. */
    std::vector<std::shared_ptr<Way>> GetOnlyFilteredWays(const std::vector<RoadType>& types) const;

    /* The manager's route finder, created on first use. */
    traffic::PathFinder& PathFinder();

    const std::vector<std::shared_ptr<Way>>& Ways() const { return _ways; }
    const std::vector<Obstacle>& Obstacles() const { return _obstacles; }
    const std::vector<IntersectionPoint>& IntersectionPoints() const { return _points; }

    /* The candidate lists of a (start way, end way, filter) search depend only on the static
       network, so they are kept and reused; switching this off searches every time (the
       results are the same). */
    void SetRouteCacheEnabled(bool enabled);
    size_t CachedSearchCount() const { return _cache.size(); }

    /* Common width of all ways for the location test. */
    float wayWidth = 3.0f;

private:
    struct Candidate {
        Route route;
        /* The turning point between each way and the next, as the route's straight path uses
           them: the first network point joining the two. */
        std::vector<glm::vec3> corners;
    };
    using SearchKey = std::tuple<const Way*, const Way*, std::vector<int>>;

    std::vector<Candidate>& Candidates(const std::shared_ptr<Way>& srcWay,
                                       const std::shared_ptr<Way>& dstWay,
                                       const std::vector<RoadType>& types);
    void Search(const std::shared_ptr<Way>& srcWay, const std::shared_ptr<Way>& dstWay,
                const std::vector<RoadType>& types, std::vector<Candidate>& out);

    std::vector<std::shared_ptr<Way>> _ways;
    std::vector<Obstacle> _obstacles;
    std::vector<IntersectionPoint> _points;
    std::unique_ptr<traffic::PathFinder> _pathFinder;

    bool _cacheEnabled = true;
    std::map<SearchKey, std::vector<Candidate>> _cache;
    std::vector<Candidate> _uncached;
    std::vector<RuntimeRouteComparer> _comparers;
};

/* Distance from a point to the segment start-end. */
float DistanceToSegment(const glm::vec3& point, const glm::vec3& start, const glm::vec3& end);

}  // namespace carlot::traffic
