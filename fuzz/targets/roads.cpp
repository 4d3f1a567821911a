/* A run's road network ("runs/<runId>/roads.json"). */

#include "fuzz_support.h"
#include "traffic/road_network.h"

using namespace carlot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    const std::optional<traffic::RoadNetwork> network =
        fuzz::ReadDataFile(data, size, "runs/r0/roads.json", traffic::ReadRoadNetwork);
    if (!network) {
        return 0;
    }
    // What was accepted writes out in a form that reads back to the same network.
    const platform::Json written = traffic::WriteRoadNetwork(*network);
    std::string error;
    const std::optional<traffic::RoadNetwork> again =
        traffic::ReadRoadNetwork(written, "written", error);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(traffic::WriteRoadNetwork(*again) == written);
    return 0;
}
