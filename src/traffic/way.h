#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "foundation/game_types.h"
#include "platform/object.h"
#include "traffic/line.h"

namespace carlot::traffic {

class RoadUser;

/* One straight road line of a run's network. Its direction has no meaning for traffic: routes
   may run along it either way. */
class Way : public ILine {
public:
    /* A way with a new unique id and nothing else set. */
    Way();
    /* A way with a new unique id and the given values; the client type is only stored. */
    Way(const glm::vec3& startPoint, const glm::vec3& endPoint, float width, RoadType roadType,
        ClientType clientType);

    void SetName(std::string name) { m_name = std::move(name); }
    /* The way's text form: its name. */
    const std::string& ToString() const { return m_name; }

    glm::vec3 StartPoint() const override { return startPoint; }
    void SetStartPoint(const glm::vec3& point) override { startPoint = point; }
    glm::vec3 EndPoint() const override { return endPoint; }
    void SetEndPoint(const glm::vec3& point) override { endPoint = point; }
    float Width() const override { return width; }
    void SetWidth(float value) override { width = value; }

    /* True when the way has every flag of at least one filter value, or the filter is empty. */
    bool MatchesFilter(const std::vector<RoadType>& filter) const;

    // Occupancy: the vehicles whose route is on this way now. The scene's WayOccupancy mirrors
    // the list for the give-way check; change it only through these.
    /* Registers a vehicle: creates the list when absent, adds the vehicle only once. */
    void AddVehicle(RoadUser* vehicle);
    /* Unregisters a vehicle; nothing when it is not listed. */
    void RemoveVehicle(const RoadUser* vehicle);
    bool HasVehicle(const RoadUser* vehicle) const;

    std::string m_name;
    /* Identity used by intersection points. */
    std::string Id;
    glm::vec3 startPoint{0.0f};
    glm::vec3 endPoint{0.0f};
    /* Drawn width (the location test uses the traffic manager's common width). */
    float width = 0.0f;
    RoadType roadType = RoadType::None;
    /* Stored with the level data; plays no part in any search. */
    ClientType clientType = ClientType::All;
    /* Vehicles registered on this way; absent until the first registers. Destroyed vehicles
       read as empty handles and are dropped at the next change. */
    std::optional<std::vector<platform::Handle<RoadUser>>> Vehicles;
};

/* A new unique id in the 36-character form "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx". Ids come
   from one seeded sequence per program run, so they differ from each other but repeat across
   runs; ways loaded from level data carry their stored ids. */
std::string NewWayId();

}  // namespace carlot::traffic
