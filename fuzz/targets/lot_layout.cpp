/* A run's lot layout ("runs/<runId>/layout.json") with its walkable surface. */

#include <cmath>

#include "fuzz_support.h"
#include "parking/lot_layout.h"
#include "platform/navigation.h"

using namespace carlot;

namespace {

// False for NaN and for either infinity in any coordinate, so one bad component fails the whole
// point.
bool Finite(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    // Refused data ends the run without a failure; the checks below apply only to a layout the
    // reader accepted.
    const std::optional<parking::LotLayout> layout =
        fuzz::ReadDataFile(data, size, "runs/r0/layout.json", parking::ReadLotLayout);
    if (!layout) {
        return 0;
    }
    for (const parking::LotPoint* point : {&layout->clientSpawnPoint, &layout->clientQueuePoint,
                                           &layout->clientExitPoint, &layout->gatheringPoint}) {
        FUZZ_CHECK(Finite(point->position) && std::isfinite(point->yaw));
    }
    for (const parking::LotStation& station : layout->stations) {
        // The reader must have turned the text into a request type that has a name.
        FUZZ_CHECK(!EnumName(station.requestType).empty());
        for (const parking::LotSlot& slot : station.slots) {
            FUZZ_CHECK(Finite(slot.vehicleTarget.position));
        }
    }
    // The surface builds, and a walk between two of its points stays finite.
    std::string error;
    std::optional<platform::NavigationArea> area =
        platform::NavigationArea::FromJson(layout->navigation, error);
    // The navigation part is parsed only here, so a layout that was accepted can still be refused
    // at this step.
    if (!area) {
        return 0;
    }
    std::vector<glm::vec3> corners;
    // Finding no path is a valid outcome, and corners are checked only when one is reported.
    if (area->CalculatePath(layout->clientSpawnPoint.position, layout->gatheringPoint.position,
                            corners)) {
        for (const glm::vec3& corner : corners) {
            FUZZ_CHECK(Finite(corner));
        }
    }
    glm::vec3 hit;
    // The hit is read only after success, since nothing sets it beforehand here. The search
    // reaches 5 units around the queue point.
    if (area->SamplePosition(layout->clientQueuePoint.position, 5.0f, hit)) {
        FUZZ_CHECK(Finite(hit));
    }
    return 0;
}
