/* A vehicle look file ("vehicles/vehicle_looks.json"): models, parts and paints. */

#include "fuzz_support.h"
#include "vehicle_looks/vehicle_config.h"

using namespace carlot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    const std::optional<platform::Json> json = platform::ParseJson(fuzz::AsText(data, size));
    if (!json || !json->is_object() || !json->contains("configs")) {
        return 0;
    }
    std::string error;
    const auto configs =
        vehicle_looks::ReadVehicleConfigs(json->at("configs"), "vehicle_looks.json", error);
    if (!configs) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    // Each accepted configuration writes out in a form that reads back to itself.
    for (const vehicle_looks::VehicleConfig& config : *configs) {
        const platform::Json written = vehicle_looks::WriteVehicleConfig(config);
        const auto again = vehicle_looks::ReadVehicleConfig(written, "written", "config", error);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(vehicle_looks::WriteVehicleConfig(*again) == written);
    }
    return 0;
}
