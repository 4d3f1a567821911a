#include "traffic/route.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "traffic/math_extensions.h"
#include "traffic/road_user.h"
#include "traffic/way.h"
#include "traffic/way_occupancy.h"

namespace carlot::traffic {
namespace {

/* How far off its heading a vehicle looks for others, in degrees. */
constexpr float kSightHalfAngle = 45.0f;
/* Another vehicle closer than this stands on the same spot and does not count. */
constexpr float kTooClose = 0.1f;

}  // namespace

Route::Route(std::vector<std::shared_ptr<Way>> routeWays) : ways(std::move(routeWays)) {}

std::string Route::ToString() const {
    std::string text;
    for (size_t i = 0; i < ways.size(); ++i) {
        if (i > 0) {
            text += ",";
        }
        text += ways[i]->ToString();
    }
    return text;
}

CarState DecideAgainst(RoadUser& self, RoadUser& other) {
    const platform::GameObject& me = self.GetGameObject();
    return DecideAgainst(self, me.GetPosition(), me.Forward(), other);
}

CarState DecideAgainst(RoadUser& self, const glm::vec3& pv, const glm::vec3& forward,
                       RoadUser& other) {
    const platform::GameObject& them = other.GetGameObject();
    glm::vec3 po = them.GetPosition();
    glm::vec3 d = po - pv;
    float dist = glm::length(d);
    if (dist < kTooClose || dist > self.visibilityDistance) {
        return CarState::Forward;
    }
    float norms = dist * glm::length(forward);
    float angle = 0.0f;
    if (norms >= 1e-15f) {
        angle = std::acos(std::clamp(glm::dot(d, forward) / norms, -1.0f, 1.0f)) * kRad2Deg;
    }
    if (angle > kSightHalfAngle || glm::dot(d, forward) < 0.0f) {
        return CarState::Forward;  // the other vehicle is not ahead
    }
    CarState proposed =
        dist > self.visibilityDistance - 1.35f ? CarState::WaitingForTraffic : CarState::Back;
    if (glm::dot(pv - po, them.Forward()) < 0.0f) {
        return proposed;  // it drives away from us: we follow it
    }
    // It faces us or crosses our path: the right of way decides.
    if (self.Priority < other.Priority) {
        return proposed;
    }
    if (self.Priority > other.Priority) {
        return CarState::Forward;
    }
    other.Priority = self.Priority + self.GetScene().GetRandom().Range(0, 3);
    return proposed;
}

int Route::LookOrderOf(const Way* way) const {
    for (size_t i = 0; i < ways.size(); ++i) {
        if (ways[i].get() == way) {
            return static_cast<int>(i);
        }
    }
    for (size_t i = 0; i < _curveWays.size(); ++i) {
        if (_curveWays[i] == way) {
            return static_cast<int>(ways.size() + i);
        }
    }
    return -1;
}

CarState Route::CheckTraffic(RoadUser& vehicle) const {
    // The vehicle's own pose is the same against every other vehicle: work it out once.
    const platform::GameObject& me = vehicle.GetGameObject();
    const glm::vec3 position = me.GetPosition();
    const glm::vec3 forward = me.Forward();
    // The rule looks at the vehicles listed on the route's ways, in route and list order, then
    // at those on the ways its curves leave, in path order, and the first that stops this
    // vehicle decides. Only vehicles within sight can stop it, so only those are looked at, in
    // that same order: the same vehicle decides, and a tie draws the same random number.
    if (_occupancy == nullptr) {
        _occupancy = &WayOccupancy::Of(vehicle.GetScene());
    }
    const bool sameVehicles = _occupancy->FindInSight(
        {position, forward, vehicle.visibilityDistance, kTooClose, kSightHalfAngle}, &vehicle,
        _nearby, _look);
    // The same vehicles with the same listings, and the same ways to order them by: the same
    // order as last time.
    if (!sameVehicles || _lookWaysFor != path.size() || !SameWays()) {
        PutInLookOrder();
    }
    for (const LookPlace& place : _lookOrder) {
        CarState decision = DecideAgainst(vehicle, position, forward, *place.vehicle);
        if (decision == CarState::Back || decision == CarState::WaitingForTraffic) {
            return decision;
        }
    }
    return CarState::Forward;
}

bool Route::SameWays() const {
    return std::equal(
        ways.begin(), ways.end(), _lookOrderWays.begin(), _lookOrderWays.end(),
        [](const std::shared_ptr<Way>& way, const Way* kept) { return way.get() == kept; });
}

void Route::PutInLookOrder() const {
    _lookOrder.clear();
    if (_nearby.empty()) {
        return;  // nothing to put in order, whatever the ways
    }
    if (_lookWaysFor != path.size()) {
        // Pieces are only ever added to a route, so their count tells whether to look again.
        _curveWays.clear();
        for (const auto& piece : path) {
            if (const Way* left = piece->LeftWay()) {
                _curveWays.push_back(left);
            }
        }
        _lookWaysFor = path.size();
    }
    if (!SameWays()) {
        _lookOrderWays.clear();
        for (const auto& way : ways) {
            _lookOrderWays.push_back(way.get());
        }
    }
    for (const WayOccupancy::Nearby& near : _nearby) {
        LookPlace first{-1, 0, near.vehicle};
        for (const WayOccupancy::Listing& listing : *near.listings) {
            int way = LookOrderOf(listing.way);
            if (way >= 0 && (first.way < 0 || way < first.way ||
                             (way == first.way && listing.listed < first.listed))) {
                first.way = way;
                first.listed = listing.listed;
            }
        }
        if (first.way >= 0) {
            _lookOrder.push_back(first);
        }
    }
    std::sort(_lookOrder.begin(), _lookOrder.end(), [](const LookPlace& a, const LookPlace& b) {
        return a.way != b.way ? a.way < b.way : a.listed < b.listed;
    });
}

}  // namespace carlot::traffic
