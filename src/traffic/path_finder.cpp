/*
 * Finds the routes between two ways by a depth-first search with backtracking. GetAllRoutes resets
 * the shared working lists and starts Step, which lengthens the current chain way by way, asks
 * NeighboursOf where it can turn, and stores the chain on reaching the end way. The lists hold
 * state for a single search, so one finder cannot run two searches at once.
 */
#include "traffic/path_finder.h"

#include <algorithm>

#include "traffic/way.h"

namespace carlot::traffic {
namespace {

/* The first allowed way with this id, or null. */
const std::shared_ptr<Way>* FindById(const std::vector<std::shared_ptr<Way>>& ways,
                                     const std::string& id) {
    for (const auto& way : ways) {
        if (way->Id == id) {
            return &way;
        }
    }
    return nullptr;
}

}  // namespace

const std::vector<Route>& PathFinder::GetAllRoutes(
    const std::vector<std::shared_ptr<Way>>& ways,
    const std::vector<IntersectionPoint>& intersectionPoints, const std::shared_ptr<Way>& startWay,
    const std::shared_ptr<Way>& endWay) {
    _ways = ways;
    _intersectionPoints.clear();
    for (const IntersectionPoint& point : intersectionPoints) {
        // A point with either way outside the allowed list is dropped here, so both ids of a kept
        // point can be looked up later.
        if (FindById(_ways, point.w1Id) != nullptr && FindById(_ways, point.w2Id) != nullptr) {
            _intersectionPoints.push_back(point);
        }
    }
    allRoutes.clear();
    _current.clear();
    _visited.clear();
    // The table is keyed by way address and depends on the allowed ways and points, so entries
    // from an earlier search would be wrong here.
    _neighbours.clear();
    if (startWay != nullptr && endWay != nullptr) {
        Step(startWay, endWay.get());
    }
    return allRoutes;
}

void PathFinder::Step(const std::shared_ptr<Way>& way, const Way* endWay) {
    _visited.push_back(way.get());
    _current.push_back(way);
    // The chain ends here and does not go on through the end way. With the same way as start and
    // end, the result is one route of that single way.
    if (way.get() == endWay) {
        allRoutes.emplace_back(_current);
    } else {
        // Copy: deeper steps may grow the neighbour table and move the list.
        std::vector<std::shared_ptr<Way>> next = NeighboursOf(way.get());
        for (const auto& neighbour : next) {
            if (std::find(_visited.begin(), _visited.end(), neighbour.get()) == _visited.end()) {
                Step(neighbour, endWay);
            }
        }
    }
    // Undoing both entries lets a sibling branch use this way again in another route.
    _current.pop_back();
    _visited.erase(std::find(_visited.begin(), _visited.end(), way.get()));
}

const std::vector<std::shared_ptr<Way>>& PathFinder::NeighboursOf(const Way* way) {
    for (const auto& entry : _neighbours) {
        if (entry.first == way) {
            return entry.second;
        }
    }
    std::vector<std::shared_ptr<Way>> list;
    for (const IntersectionPoint& point : _intersectionPoints) {
        const std::shared_ptr<Way>* neighbour = nullptr;
        if (point.w1Id == way->Id) {
            neighbour = FindById(_ways, point.w2Id);
        } else if (point.w2Id == way->Id) {
            neighbour = FindById(_ways, point.w1Id);
        }
        if (neighbour != nullptr) {
            list.push_back(*neighbour);
        }
    }
    _neighbours.emplace_back(way, std::move(list));
    return _neighbours.back().second;
}

}  // namespace carlot::traffic
