#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "foundation/game_types.h"
#include "parking/lot_layout.h"
#include "parking/vehicle.h"
#include "platform/json.h"
#include "platform/scene.h"
#include "traffic/road_network.h"
#include "traffic/traffic_manager.h"
#include "traffic/way.h"

/* Road networks for tests and benchmarks: the lot road generator that derives a run's roads
   from its lot layout (the same one that writes the shipped data/runs/<id>/roads.json), a
   synthetic portrait lot, a small network builder and a traffic world to drive vehicles in.
   Header-only so benchmarks can use it too. */
namespace carlot::test {

/* A stable way id in the 36-character form, derived from the run and the way's name, so the
   generated networks are the same every time. */
inline std::string StableWayId(const std::string& runId, const std::string& name) {
    auto fnv = [](const std::string& text, uint64_t seed) {
        uint64_t h = seed;
        for (unsigned char c : text) {
            h = (h ^ c) * 0x100000001b3ULL;
        }
        return h;
    };
    std::string key = runId + "/" + name;
    uint64_t hi = fnv(key, 0xcbf29ce484222325ULL);
    uint64_t lo = fnv(key, 0x84222325cbf29ce4ULL);
    hi = (hi & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000005000ULL;
    lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
    char text[37];
    std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%04x-%012llx",
                  static_cast<unsigned>(hi >> 32), static_cast<unsigned>((hi >> 16) & 0xFFFF),
                  static_cast<unsigned>(hi & 0xFFFF), static_cast<unsigned>(lo >> 48),
                  static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
    return text;
}

/* Derives the road network of a portrait lot from its layout. The through road runs along
   z at the spawn point's x (spawn and exit on it); client cars leave it at the queue row on
   the entrance, drive up the central aisle, turn into a short stub that ends at each slot
   (so they arrive heading to the slot's side), and leave over the exit row at the top of the
   lot back to the road. Two lanes for passing traffic run beside the client lane, apart from
   it, so passing cars never enter the lot. Station back walls and the roadside fence are
   obstacle lines. Errors when the layout does not have that shape. */
inline std::optional<traffic::RoadNetwork> BuildLotRoads(const parking::LotLayout& layout,
                                                         std::string& error) {
    const float minX = layout.lotBounds.x;
    const float minZ = layout.lotBounds.y;
    const float maxX = layout.lotBounds.z;
    const float maxZ = layout.lotBounds.w;
    const float roadX = layout.clientSpawnPoint.position.x;
    const float aisleX = (minX + maxX) * 0.5f;
    const float entranceZ = layout.clientQueuePoint.position.z;
    const float exitZ = maxZ - 2.0f;
    auto fail = [&](const std::string& what) {
        error = layout.runId + ": " + what;
        return std::nullopt;
    };
    if (std::abs(layout.clientExitPoint.position.x - roadX) > 1e-4f || roadX <= maxX) {
        return fail("spawn and exit must lie on one road beside the lot's +x side");
    }
    if (!(layout.clientSpawnPoint.position.z < entranceZ && entranceZ < exitZ &&
          exitZ < layout.clientExitPoint.position.z)) {
        return fail("the queue row must lie between the spawn and the exit along the road");
    }
    if (!(layout.clientQueuePoint.position.x > aisleX &&
          layout.clientQueuePoint.position.x < roadX)) {
        return fail("the queue point must lie between the aisle and the road");
    }
    for (const parking::LotStation& station : layout.stations) {
        for (const parking::LotSlot& slot : station.slots) {
            float z = slot.vehicleTarget.position.z;
            if (z <= entranceZ + 1.0f || z >= exitZ - 1.0f || z < minZ ||
                std::abs(slot.vehicleTarget.position.x - aisleX) < 2.0f) {
                return fail("a slot of " + std::string(EnumName(station.requestType)) + " at z " +
                            std::to_string(z) + " is not beside the aisle");
            }
        }
    }
    traffic::RoadNetwork network;
    network.wayWidth = 3.0f;
    auto way = [&](const std::string& name, glm::vec3 start, glm::vec3 end, RoadType type) {
        auto w =
            std::make_shared<traffic::Way>(start, end, network.wayWidth, type, ClientType::All);
        w->SetName(name);
        w->Id = StableWayId(layout.runId, name);
        network.ways.push_back(w);
        return w;
    };
    auto join = [&](const std::shared_ptr<traffic::Way>& a, const std::shared_ptr<traffic::Way>& b,
                    glm::vec3 at) {
        network.intersectionPoints.emplace_back(a->m_name + "/" + b->m_name, a->Id, b->Id, at);
    };
    auto at = [](float x, float z) { return glm::vec3(x, 0.0f, z); };

    auto roadIn = way("road_in", layout.clientSpawnPoint.position, at(roadX, entranceZ),
                      RoadType::Intersectional | RoadType::Enter);
    auto entrance = way("entrance", at(roadX, entranceZ), at(aisleX, entranceZ), RoadType::Enter);
    auto aisle =
        way("aisle", at(aisleX, entranceZ), at(aisleX, exitZ), RoadType::Enter | RoadType::Exit);
    join(roadIn, entrance, at(roadX, entranceZ));
    join(entrance, aisle, at(aisleX, entranceZ));
    for (const parking::LotStation& station : layout.stations) {
        for (size_t i = 0; i < station.slots.size(); ++i) {
            glm::vec3 target = station.slots[i].vehicleTarget.position;
            auto stub =
                way("slot_" + std::string(EnumName(station.requestType)) + "_" + std::to_string(i),
                    at(aisleX, target.z), at(target.x, target.z), RoadType::Enter | RoadType::Exit);
            join(aisle, stub, at(aisleX, target.z));
        }
    }
    auto exitRow = way("exit", at(aisleX, exitZ), at(roadX, exitZ), RoadType::Exit);
    auto roadOut = way("road_out", at(roadX, exitZ), layout.clientExitPoint.position,
                       RoadType::Intersectional | RoadType::Exit);
    join(aisle, exitRow, at(aisleX, exitZ));
    join(exitRow, roadOut, at(roadX, exitZ));
    way("lane_north", at(roadX + 2.5f, layout.clientSpawnPoint.position.z - 16.0f),
        at(roadX + 2.5f, layout.clientExitPoint.position.z + 18.0f), RoadType::Animation);
    way("lane_south", at(roadX + 5.5f, layout.clientExitPoint.position.z + 18.0f),
        at(roadX + 5.5f, layout.clientSpawnPoint.position.z - 16.0f), RoadType::Animation);

    for (const parking::LotStation& station : layout.stations) {
        const glm::vec3& centre = station.area.position;
        float backX =
            centre.x < aisleX ? centre.x - station.size.x * 0.5f : centre.x + station.size.x * 0.5f;
        network.obstacles.emplace_back(at(backX, centre.z - station.size.y * 0.5f),
                                       at(backX, centre.z + station.size.y * 0.5f), 0.25f);
    }
    network.obstacles.emplace_back(at(maxX, entranceZ + 1.5f), at(maxX, exitZ - 1.5f), 0.25f);
    return network;
}

/* A portrait lot of 20 m x 36 m beside a road: the queue row at z 1.5, five parking places
   and three washing and three tyre slots on either side of the central aisle. */
inline parking::LotLayout FixtureLayout() {
    parking::LotLayout layout;
    layout.runId = "fixture";
    layout.lotBounds = glm::vec4(-10.0f, 0.0f, 10.0f, 36.0f);
    layout.clientSpawnPoint = {glm::vec3(11.5f, 0.0f, -14.0f), 0.0f};
    layout.clientQueuePoint = {glm::vec3(3.5f, 0.0f, 1.5f), -90.0f};
    layout.clientExitPoint = {glm::vec3(11.5f, 0.0f, 52.0f), 0.0f};
    layout.stations.reserve(3);  // the pointers below stay valid
    auto station = [&](RequestType type, glm::vec3 centre, glm::vec2 size) {
        parking::LotStation s;
        s.requestType = type;
        s.area = {centre, 0.0f};
        s.size = size;
        layout.stations.push_back(s);
        return &layout.stations.back();
    };
    auto slot = [](parking::LotStation* s, float x, float z) {
        parking::LotSlot place;
        place.vehicleTarget = {glm::vec3(x, 0.0f, z), x < 0.0f ? -90.0f : 90.0f};
        place.vehicleLook = glm::vec3(x < 0.0f ? -9.5f : 9.5f, 0.0f, z);
        s->slots.push_back(place);
    };
    parking::LotStation* park = station(RequestType::Park, {-6.0f, 0.0f, 7.5f}, {8.0f, 9.0f});
    park->needWorker = false;
    for (float z : {4.5f, 7.5f, 10.5f}) {
        slot(park, -5.5f, z);
    }
    for (float z : {4.5f, 7.5f}) {
        slot(park, 5.5f, z);
    }
    parking::LotStation* washing =
        station(RequestType::Washing, {-6.0f, 0.0f, 17.25f}, {8.0f, 10.5f});
    parking::LotStation* tyres = station(RequestType::TireFix, {6.0f, 0.0f, 17.25f}, {8.0f, 10.5f});
    for (float z : {13.75f, 17.25f, 20.75f}) {
        slot(washing, -5.5f, z);
        slot(tyres, 5.5f, z);
    }
    return layout;
}

/* The fixture lot's road network. */
inline traffic::RoadNetwork FixtureRoads() {
    std::string error;
    return *BuildLotRoads(FixtureLayout(), error);
}

/* Builds small networks way by way. */
class NetworkBuilder {
public:
    std::shared_ptr<traffic::Way> Way(const std::string& name, glm::vec3 start, glm::vec3 end,
                                      RoadType type = RoadType::Gameplay) {
        auto w = std::make_shared<traffic::Way>(start, end, 3.0f, type, ClientType::All);
        w->SetName(name);
        network.ways.push_back(w);
        return w;
    }
    NetworkBuilder& Join(const std::shared_ptr<traffic::Way>& a,
                         const std::shared_ptr<traffic::Way>& b, glm::vec3 point) {
        network.intersectionPoints.emplace_back(a->m_name + "/" + b->m_name, a->Id, b->Id, point);
        return *this;
    }
    NetworkBuilder& Obstacle(glm::vec3 start, glm::vec3 end) {
        network.obstacles.emplace_back(start, end, 0.5f);
        return *this;
    }

    traffic::RoadNetwork network;
};

/* A scene with a traffic manager on a run object, being played (entered for its life), in which
   vehicles drive; one frame is exactly one fixed step. */
class TrafficWorld {
public:
    static constexpr float kStep = 0.02f;

    explicit TrafficWorld(traffic::RoadNetwork network, uint64_t seed = 1) : scene(Settings(seed)) {
        run = scene.CreateObject("run");
        traffic = run->AddComponent<traffic::TrafficManager>();
        traffic->SetNetwork(std::move(network));
    }
    TrafficWorld(const TrafficWorld&) = delete;
    TrafficWorld& operator=(const TrafficWorld&) = delete;

    /* A vehicle standing at `position` heading `yawDegrees` (0 = +z). */
    parking::Vehicle* AddVehicle(glm::vec3 position, float yawDegrees = 0.0f,
                                 const std::string& name = "car") {
        platform::GameObject* body = scene.CreateObject(name, run);
        body->SetPosition(position);
        body->SetRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f)));
        return body->AddComponent<parking::Vehicle>();
    }

    /* Runs `count` frames of one fixed step each. */
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(kStep);
        }
    }

    /* Steps until `done` holds; the number of steps taken, or -1 after `maxSteps`. */
    int StepUntil(const std::function<bool()>& done, int maxSteps) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) {
                return i;
            }
            scene.RunFrame(kStep);
        }
        return done() ? maxSteps : -1;
    }

    platform::Scene scene;
    platform::Scene::Playing playing{scene};
    platform::GameObject* run = nullptr;
    traffic::TrafficManager* traffic = nullptr;

private:
    static platform::Scene::Settings Settings(uint64_t seed) {
        platform::Scene::Settings settings;
        settings.seed = seed;
        return settings;
    }
};

}  // namespace carlot::test
