#include "traffic/route.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "traffic/math_extensions.h"
#include "traffic/road_user.h"
#include "traffic/way.h"

namespace carlot::traffic {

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
    if (dist < 0.1f || dist > self.visibilityDistance) {
        return CarState::Forward;
    }
    float norms = dist * glm::length(forward);
    float angle = 0.0f;
    if (norms >= 1e-15f) {
        angle = std::acos(std::clamp(glm::dot(d, forward) / norms, -1.0f, 1.0f)) * kRad2Deg;
    }
    if (angle > 45.0f || glm::dot(d, forward) < 0.0f) {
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

CarState Route::CheckTraffic(RoadUser& vehicle) const {
    // The vehicle's own pose is the same against every other vehicle: work it out once.
    const platform::GameObject& me = vehicle.GetGameObject();
    const glm::vec3 position = me.GetPosition();
    const glm::vec3 forward = me.Forward();
    auto decide = [&vehicle, &position, &forward](const Way* way, CarState& result) {
        if (way == nullptr || !way->Vehicles) {
            return false;
        }
        // The list may change while we look (a tie raises another car's priority only), so
        // index it rather than iterate.
        const auto& list = *way->Vehicles;
        for (size_t i = 0; i < list.size(); ++i) {
            RoadUser* other = list[i].Get();
            if (other == nullptr || other == &vehicle) {
                continue;
            }
            CarState decision = DecideAgainst(vehicle, position, forward, *other);
            if (decision == CarState::Back || decision == CarState::WaitingForTraffic) {
                result = decision;
                return true;
            }
        }
        return false;
    };
    CarState result = CarState::Forward;
    for (const auto& way : ways) {
        if (decide(way.get(), result)) {
            return result;
        }
    }
    for (const auto& piece : path) {
        if (auto* turn = dynamic_cast<const TurningWay*>(piece.get())) {
            if (decide(turn->StartWay, result)) {
                return result;
            }
        }
    }
    return CarState::Forward;
}

}  // namespace carlot::traffic
