/*
 * Turns two points into a drivable route: straight pieces joined by curves, over the ways of a
 * road network. CalculateRoute places both points on ways, gets the candidate way sequences from
 * Candidates, which runs Search or reuses a cached result, then measures and scores each one and
 * rounds the corners of the winner. The network has to be set first, since without ways no point
 * can be placed and the result is null. The cache and working lists are members that calls
 * rewrite, so calls must not overlap.
 */
#include "traffic/traffic_manager.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/log.h"
#include "traffic/math_extensions.h"

namespace carlot::traffic {

// Projects the point onto the segment and clamps to its ends, so a point past an end is measured
// to that end. For a segment from (0,0,0) to (10,0,0), the point (13,0,4) projects to 13, is
// clamped to 10 and lies 5 away.
float DistanceToSegment(const glm::vec3& point, const glm::vec3& start, const glm::vec3& end) {
    glm::vec3 dir = VectorExtensions::Normalized(end - start);
    float s = std::clamp(glm::dot(point - start, dir), 0.0f, glm::length(end - start));
    return glm::length(start + dir * s - point);
}

void TrafficManager::SetNetwork(RoadNetwork network) {
    wayWidth = network.wayWidth;
    _ways = std::move(network.ways);
    _points = std::move(network.intersectionPoints);
    _obstacles = std::move(network.obstacles);
    // Cached searches are keyed by raw way pointers and hold corners of the old network, so none
    // may outlive it.
    _cache.clear();
}

bool TrafficManager::LoadNetwork(const platform::Resources& resources, const std::string& name) {
    std::string error;
    std::optional<RoadNetwork> network = LoadRoadNetwork(resources, name, error);
    if (!network) {
        platform::Log::Error(error);
        return false;
    }
    SetNetwork(std::move(*network));
    return true;
}

void TrafficManager::SetRouteCacheEnabled(bool enabled) {
    _cacheEnabled = enabled;
    _cache.clear();
}

traffic::PathFinder& TrafficManager::PathFinder() {
    if (!_pathFinder) {
        _pathFinder = std::make_unique<traffic::PathFinder>();
    }
    return *_pathFinder;
}

bool TrafficManager::IsPointInWayBounds(const glm::vec3& point, const Way& way) const {
    glm::vec3 flat(way.endPoint.x - way.startPoint.x, 0.0f, way.endPoint.z - way.startPoint.z);
    glm::vec3 h = VectorExtensions::Normalized(flat);
    float len = glm::length(flat);
    // The point in the frame of the rotation looking along h: x to the right, z along the way.
    // Its height is not offset by the way's start height.
    glm::vec3 d(point.x - way.startPoint.x, point.y, point.z - way.startPoint.z);
    glm::vec3 local = d;
    // For a way from (0,0,0) to (0,0,10), h is (0,0,1) and right is (1,0,0), so the point (1,0,4)
    // gets x 1 and z 4: inside at width 3, as 1 is within 1.5. A way without horizontal length has
    // no direction to turn into.
    if (h != glm::vec3(0.0f)) {
        glm::vec3 right(h.z, 0.0f, -h.x);
        local = glm::vec3(glm::dot(d, right), d.y, glm::dot(d, h));
    }
    return std::abs(local.x) <= wayWidth * 0.5f && local.z >= 0.0f && local.z <= len &&
           local.y == 0.0f;
}

std::shared_ptr<Way> TrafficManager::GetBelongedWay(const glm::vec3& point) const {
    for (const auto& way : _ways) {
        if (IsPointInWayBounds(point, *way)) {
            return way;
        }
    }
    // Reached by every point whose height is not 0. The nearest way counts however far it is, and
    // the strict comparison keeps the earlier of two equally near ones.
    std::shared_ptr<Way> nearest;
    float best = std::numeric_limits<float>::max();
    for (const auto& way : _ways) {
        float d = DistanceToSegment(point, way->startPoint, way->endPoint);
        if (d < best) {
            best = d;
            nearest = way;
        }
    }
    return nearest;
}

std::shared_ptr<Way> TrafficManager::GetWay(const std::string& id) const {
    for (const auto& way : _ways) {
        if (way->Id == id) {
            return way;
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<Way>> TrafficManager::GetConnectedWays(const Way& way) const {
    std::vector<std::shared_ptr<Way>> connected;
    for (const IntersectionPoint& point : _points) {
        if (std::optional<std::string> id = point.GetConnectedWay(way)) {
            connected.push_back(GetWay(*id));
        }
    }
    return connected;
}

std::vector<std::shared_ptr<Way>> TrafficManager::GetOnlyFilteredWays(
    const std::vector<RoadType>& types) const {
    if (types.empty()) {
        return _ways;
    }
    std::vector<std::shared_ptr<Way>> filtered;
    for (const auto& way : _ways) {
        if (way->MatchesFilter(types)) {
            filtered.push_back(way);
        }
    }
    return filtered;
}

void TrafficManager::Search(const std::shared_ptr<Way>& srcWay, const std::shared_ptr<Way>& dstWay,
                            const std::vector<RoadType>& types, std::vector<Candidate>& out) {
    out.clear();
    const std::vector<Route>& routes =
        PathFinder().GetAllRoutes(GetOnlyFilteredWays(types), _points, srcWay, dstWay);
    out.reserve(routes.size());
    for (const Route& found : routes) {
        Candidate candidate{Route(found.ways), {}};
        const auto& ways = candidate.route.ways;
        // CalculateRoute pairs corner i with way i by index, so corners must follow the order of
        // the ways, one per neighbouring pair. The break keeps it to one where several points join
        // the same two ways.
        for (size_t i = 0; i + 1 < ways.size(); ++i) {
            for (const IntersectionPoint& point : _points) {
                if (point.IsEqual(*ways[i], *ways[i + 1])) {
                    candidate.corners.push_back(point.point);
                    break;
                }
            }
        }
        out.push_back(std::move(candidate));
    }
}

std::vector<TrafficManager::Candidate>& TrafficManager::Candidates(
    const std::shared_ptr<Way>& srcWay, const std::shared_ptr<Way>& dstWay,
    const std::vector<RoadType>& types) {
    if (!_cacheEnabled) {
        Search(srcWay, dstWay, types, _uncached);
        return _uncached;
    }
    std::vector<int> filter;
    filter.reserve(types.size());
    for (RoadType type : types) {
        filter.push_back(static_cast<int>(type));
    }
    // The filter is compared element by element, so the same road types in another order make a
    // separate entry. An empty result is stored too and spares a repeated search.
    SearchKey key{srcWay.get(), dstWay.get(), std::move(filter)};
    auto it = _cache.find(key);
    if (it == _cache.end()) {
        it = _cache.emplace(std::move(key), std::vector<Candidate>{}).first;
        Search(srcWay, dstWay, types, it->second);
    }
    // References into a std::map survive later insertions; this one ends when the cache is
    // cleared.
    return it->second;
}

std::unique_ptr<Route> TrafficManager::CalculateRoute(const glm::vec3& srcPoint,
                                                      const glm::vec3& dstPoint,
                                                      ClientType /*vehicleType*/,
                                                      float vehicleLength,
                                                      const std::vector<RoadType>& types) {
    // 1. The ways under the two points.
    std::shared_ptr<Way> srcWay = GetBelongedWay(srcPoint);
    std::shared_ptr<Way> dstWay = GetBelongedWay(dstPoint);
    // Both lookups ignore `types`, so a point can be placed on a way that the filtered search
    // leaves out.
    if (!srcWay || !dstWay) {
        return nullptr;
    }
    // 2. Every candidate over the filtered ways.
    std::vector<Candidate>& candidates = Candidates(srcWay, dstWay, types);
    if (candidates.empty()) {
        return nullptr;
    }
    // 3. Straight path, length and way count of each candidate.
    float maxLength = std::numeric_limits<float>::lowest();
    int maxWayCount = std::numeric_limits<int>::lowest();
    _comparers.clear();
    for (Candidate& c : candidates) {
        Route& route = c.route;
        // Candidates may come from the cache with the pieces of an earlier call, measured between
        // other points.
        route.straightPath.clear();
        glm::vec3 cursor = srcPoint;
        float length = 0.0f;
        for (size_t i = 0; i < c.corners.size(); ++i) {
            route.straightPath.emplace_back(c.corners[i], cursor, route.ways[i].get());
            length += glm::length(c.corners[i] - cursor);
            cursor = c.corners[i];
        }
        // The last leg runs from the last corner to the destination. With a single way there are
        // no corners, and this is the whole path.
        route.straightPath.emplace_back(dstPoint, cursor, route.ways.back().get());
        length += glm::length(dstPoint - cursor);
        int wayCount = static_cast<int>(route.ways.size());
        maxLength = std::max(maxLength, length);
        maxWayCount = std::max(maxWayCount, wayCount);
        _comparers.emplace_back(&_obstacles, length, wayCount, &route);
    }
    // 4. The best score wins; among equal scores the earliest candidate.
    const RuntimeRouteComparer* best = &_comparers.front();
    float bestScore = 0.0f;
    for (const RuntimeRouteComparer& comparer : _comparers) {
        float score = comparer.GetPoint(maxLength, maxWayCount);
        if (score > bestScore) {
            best = &comparer;
            bestScore = score;
        }
    }
    const Route& chosen = *best->Route;

    // 5. Corners into curves: every inner straight piece is shortened at both ends by the same
    // cut, and a curve bent towards the corner joins the shortened ends.
    auto route = std::make_unique<Route>(chosen.ways);
    std::vector<StraightWay> pieces = chosen.straightPath;
    const size_t m = pieces.size();
    std::unique_ptr<TurningWay> open;
    if (m > 1) {
        open = std::make_unique<TurningWay>(nullptr);
    }
    for (size_t i = 0; i < m; ++i) {
        StraightWay& piece = pieces[i];
        float len = glm::length(piece.src - piece.dst);
        // At most 45% goes at each end, so an inner piece cut twice keeps at least a tenth of its
        // length. At length 10, a vehicle of length 6 gives a cut of 4.5 and leaves 1.
        float cut = std::min(vehicleLength, len * 0.45f);
        glm::vec3 off = VectorExtensions::Normalized(piece.dst - piece.src) * cut;
        bool last = i + 1 == m;
        if (i > 0) {
            piece.src += off;
            open->p2 = piece.src;
            // Pulls the control point a quarter of the way from the corner to the middle of the
            // chord. With p0 (8,0,0), corner (10,0,0) and p2 (10,0,2), the middle is (9,0,1) and
            // p1 becomes (9.75,0,0.25).
            open->p1 += ((open->p0 + (open->p2 - open->p0) * 0.5f) - open->p1) * 0.25f;
            open->BelongedWay = piece.BelongedWay;
            // The curve begun by the previous piece goes in before this piece, so the path
            // alternates: three pieces give five entries.
            route->path.push_back(std::move(open));
            if (!last) {
                open = std::make_unique<TurningWay>(nullptr);
            }
        }
        if (!last) {
            // The corner has to be read before the piece's end is pulled back from it.
            open->p1 = piece.dst;
            piece.dst -= off;
            open->p0 = piece.dst;
            open->StartWay = piece.BelongedWay;
        }
        route->path.push_back(std::make_unique<StraightWay>(piece));
    }
    // 6. The working list is not handed out.
    route->straightPath.clear();
    return route;
}

}  // namespace carlot::traffic
