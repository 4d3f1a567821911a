/*
 * Holds lot layouts to their rules in two ways. The shipped layouts of the runs in the asset table
 * are measured: lot size, points inside or outside, spacing of slots and walkable paths. A short
 * JSON text is then read once as it stands and again with one place damaged per case, to check the
 * defaults and the element named in the error. The geometry helpers work on the ground plane, x
 * and z, with y pointing up.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "foundation/singletons.h"
#include "gameplay/run_asset_data.h"
#include "parking/lot_layout.h"
#include "platform/navigation.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace carlot::parking {
namespace {

/* The shipped layouts of every run of the run asset table. */
std::vector<LotLayout> ShippedLayouts() {
    platform::Scene scene;  // reads the shipped data folder
    const gameplay::RunBaseSo* runs = gameplay::RunBaseSo::Instance(scene);
    // Non-fatal, because ASSERT cannot be used in a function that returns a value. A missing table
    // gives an empty list, and the callers' loops then do nothing after the recorded failure.
    EXPECT_NE(runs, nullptr);
    std::vector<LotLayout> layouts;
    if (runs == nullptr) {
        return layouts;
    }
    for (const auto& entry : runs->runDict) {
        std::string error;
        auto layout = LoadLotLayout(foundation::DataAssetResources(scene), entry.Key, error);
        // A layout that cannot be read is reported and left out, so the other runs are still
        // tested; the count below then fails as well.
        EXPECT_TRUE(layout.has_value()) << error;
        if (layout) {
            // The run id written inside the layout has to match the key under which it was loaded.
            EXPECT_EQ(layout->runId, entry.Key);
            layouts.push_back(std::move(*layout));
        }
    }
    // An exact number: adding a run to the asset table means changing it here.
    EXPECT_EQ(layouts.size(), 4u);
    return layouts;
}

// Turns the local offset by the point's yaw about the y axis, then adds the position. From (0, 0,
// 5) with yaw 90, one step ahead (0, 0, 1) ends at (1, 0, 5).
glm::vec3 Ahead(const LotPoint& point, glm::vec3 local) {
    return point.position +
           glm::angleAxis(glm::radians(point.yaw), glm::vec3(0.0f, 1.0f, 0.0f)) * local;
}

// The vector packs two corners: x and y hold the lowest x and z, z and w the highest. That is why
// p.z is compared with bounds.y and bounds.w. Edges count as inside and height is ignored.
bool Inside(const glm::vec4& bounds, const glm::vec3& p) {
    return p.x >= bounds.x && p.x <= bounds.z && p.z >= bounds.y && p.z <= bounds.w;
}

TEST(LotLayoutTest, ShippedLotsArePortraitWithTheRoadOutside) {
    for (const LotLayout& layout : ShippedLayouts()) {
        SCOPED_TRACE(layout.runId);
        const glm::vec4 b = layout.lotBounds;
        // The last argument is the tolerance: widths from 16 to 24 pass, and depths from 30 to 42
        // below.
        EXPECT_NEAR(b.z - b.x, 20.0f, 4.0f);  // about 20 m wide
        EXPECT_NEAR(b.w - b.y, 36.0f, 6.0f);  // about 36 m deep
        EXPECT_FALSE(Inside(b, layout.clientSpawnPoint.position));
        EXPECT_FALSE(Inside(b, layout.clientExitPoint.position));
        EXPECT_TRUE(Inside(b, layout.clientQueuePoint.position));
        EXPECT_TRUE(Inside(b, layout.gatheringPoint.position));
        // The first run has no parking; every later run does.
        EXPECT_EQ(layout.FindStation(RequestType::Park) != nullptr, layout.runId != "r0");
    }
}

TEST(LotLayoutTest, SlotsAreCompleteInsideTheLotAndApart) {
    for (const LotLayout& layout : ShippedLayouts()) {
        // Collected over the stations of one lot, so slots of different stations are kept apart
        // too. Park slots leave the loop early and are not compared.
        std::vector<glm::vec3> targets;
        for (const LotStation& station : layout.stations) {
            SCOPED_TRACE(layout.runId + " " + std::string(EnumName(station.requestType)));
            ASSERT_FALSE(station.slots.empty());
            for (const LotSlot& slot : station.slots) {
                EXPECT_TRUE(Inside(layout.lotBounds, slot.vehicleTarget.position));
                EXPECT_TRUE(slot.vehicleLook.has_value());
                // Parking is served without a worker, so no worker or tip point is asked of its
                // slots.
                if (station.requestType == RequestType::Park) {
                    EXPECT_FALSE(station.needWorker);
                    continue;
                }
                // Fatal, as the worker point is dereferenced below.
                ASSERT_TRUE(slot.workerTarget.has_value());
                ASSERT_TRUE(slot.tipPoint.has_value());
                EXPECT_TRUE(Inside(layout.lotBounds, slot.workerTarget->position));
                // The worker stands in front of the vehicle and faces it.
                const glm::vec3 toVehicle =
                    glm::normalize(slot.vehicleTarget.position - slot.workerTarget->position);
                // Subtracting the position leaves the worker's unit forward vector. Its dot
                // product with the unit direction to the vehicle is the cosine of the angle
                // between them, and 0.99 allows about 8 degrees.
                EXPECT_GT(glm::dot(toVehicle, Ahead(*slot.workerTarget, {0, 0, 1}) -
                                                  slot.workerTarget->position),
                          0.99f);
                targets.push_back(slot.vehicleTarget.position);
            }
        }
        for (size_t i = 0; i < targets.size(); ++i) {
            // Starting at i + 1 compares each pair once and no slot with itself.
            for (size_t j = i + 1; j < targets.size(); ++j) {
                EXPECT_GE(glm::distance(targets[i], targets[j]), 2.4f) << layout.runId;
            }
        }
    }
}

TEST(LotLayoutTest, EveryWorkerPointAndDriversDoorCanBeWalkedTo) {
    for (const LotLayout& layout : ShippedLayouts()) {
        SCOPED_TRACE(layout.runId);
        std::string error;
        auto area = platform::NavigationArea::FromJson(layout.navigation, error);
        ASSERT_TRUE(area.has_value()) << error;
        // Receivers start around the gathering point, station workers at the world origin.
        const std::vector<glm::vec3> starts = {layout.gatheringPoint.position, glm::vec3(0.0f)};
        // Receives the path from each query and is reused; the test looks just at whether a path
        // was found.
        std::vector<glm::vec3> corners;
        for (const LotStation& station : layout.stations) {
            for (size_t i = 0; i < station.slots.size(); ++i) {
                const LotSlot& slot = station.slots[i];
                SCOPED_TRACE(std::string(EnumName(station.requestType)) + " slot " +
                             std::to_string(i));
                // The driver's door: the vehicle's left front side.
                std::vector<glm::vec3> goals = {Ahead(slot.vehicleTarget, {-1.1f, 0.0f, 0.5f})};
                // Slots without a worker point, as parking may have, are tested for the driver's
                // door alone.
                if (slot.workerTarget) {
                    goals.push_back(slot.workerTarget->position);
                }
                for (const glm::vec3& start : starts) {
                    for (const glm::vec3& goal : goals) {
                        glm::vec3 from;
                        glm::vec3 to;
                        // Moves the point onto walkable ground within 10 units, as a path has to
                        // start and end there.
                        ASSERT_TRUE(area->SamplePosition(start, 10.0f, from));
                        ASSERT_TRUE(area->SamplePosition(goal, 10.0f, to));
                        // The search radius is wide enough to move a blocked goal to quite another
                        // spot, from which a path might well exist. This limit makes sure that the
                        // goal itself is reachable.
                        EXPECT_LT(glm::distance(to, goal), 0.5f);
                        EXPECT_TRUE(area->CalculatePath(from, to, corners))
                            << "from " << start.x << "," << start.z << " to " << goal.x << ","
                            << goal.z;
                    }
                }
            }
        }
    }
}

TEST(LotLayoutTest, ReaderNamesTheBadElement) {
    // Leaves out needWorker and vehicleLook on purpose of the checks below: the first has to
    // default to true, the second to stay empty. The cases further down search this text, so its
    // spacing matters.
    const std::string good = R"({"runId": "x",
        "clientSpawnPoint": {"position": [0, 0, 0]},
        "clientQueuePoint": {"position": [0, 0, 1]},
        "clientExitPoint": {"position": [0, 0, 2]},
        "gatheringPoint": {"position": [1, 0, 1], "scale": 2},
        "stations": [{"requestType": "Washing", "area": {"position": [0, 0, 5], "size": [8, 7]},
                      "slots": [{"vehicleTarget": {"position": [0, 0, 5], "yaw": 90}}]}]})";
    std::string error;
    auto layout = ReadLotLayout(platform::Json::parse(good), "good", error);
    ASSERT_TRUE(layout.has_value()) << error;
    EXPECT_EQ(layout->gatheringScale, 2.0f);
    ASSERT_EQ(layout->stations.size(), 1u);
    EXPECT_TRUE(layout->stations[0].needWorker);
    EXPECT_FLOAT_EQ(layout->stations[0].slots[0].vehicleTarget.yaw, 90.0f);
    EXPECT_FALSE(layout->stations[0].slots[0].vehicleLook.has_value());

    struct Case {
        const char* name;
        // The first match is replaced. The area and the slot share the position [0, 0, 5], so the
        // cases for the slot include the "yaw" that follows it.
        std::string find;
        std::string replace;
        // Part of the error text: the path to the damaged element with its indexes, in some cases
        // followed by the reason.
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"unknown station", "\"Washing\"", "\"Laundry\"", "stations[0].requestType"},
        {"missing slots", "\"slots\"", "\"slotz\"", "stations[0].slots: missing"},
        {"short position", "[0, 0, 5], \"yaw\"", "[0, 5], \"yaw\"",
         "stations[0].slots[0].vehicleTarget.position"},
        {"missing queue", "\"clientQueuePoint\"", "\"queue\"", "clientQueuePoint: missing"},
        // Beyond a float, or so far out that placing and turning it overflows.
        {"position out of range", "[0, 0, 5], \"yaw\"", "[0, 0, 1e308], \"yaw\"",
         "stations[0].slots[0].vehicleTarget.position: expected a number between"},
        {"position far out", "[0, 0, 5], \"yaw\"", "[0, 0, -3e5], \"yaw\"",
         "stations[0].slots[0].vehicleTarget.position: expected a number between"},
        {"yaw as text", "\"yaw\": 90", "\"yaw\": \"east\"",
         "stations[0].slots[0].vehicleTarget.yaw"},
        {"size as text", "[8, 7]", "[8, \"wide\"]", "stations[0].area.size"},
        {"scale out of range", "\"scale\": 2", "\"scale\": 1e39", "gatheringPoint.scale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = good;
        // If the fragment is not in the text, find returns npos and replace throws
        // std::out_of_range, so a case that no longer fits cannot pass unnoticed.
        text.replace(text.find(c.find), c.find.size(), c.replace);
        std::string caseError;
        EXPECT_FALSE(ReadLotLayout(platform::Json::parse(text), "lot.json", caseError));
        // The name handed to the reader has to lead into the message, so that an error tells which
        // layout it is about.
        EXPECT_NE(caseError.find("lot.json: "), std::string::npos) << caseError;
        EXPECT_NE(caseError.find(c.expected), std::string::npos) << caseError;
    }
    // A layout that does not exist gives no value, and the error names the path that was looked
    // for.
    EXPECT_FALSE(LoadLotLayout(platform::Resources(), "no_such_run", error));
    EXPECT_NE(error.find("runs/no_such_run/layout.json"), std::string::npos) << error;
}

}  // namespace
}  // namespace carlot::parking
