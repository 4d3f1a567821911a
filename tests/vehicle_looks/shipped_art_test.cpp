/*
 * Checks that what the data files name can be found in the art a renderer loads from the same data
 * root: meshes of vehicle configs, pivots of vehicle parts, looks of tags and particles, and
 * paints. Each test builds its own ShippedArt, which loads the models into a renderer with a null
 * backend, while Data() shares one Resources between the tests. Files are read through Data() and
 * asserted on before they are dereferenced; after that, single mismatches are mostly collected
 * with EXPECT so one run lists many of them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/vehicle_templates.h"
#include "parking/station_base_so.h"
#include "platform/render/renderer.h"
#include "platform/resources.h"
#include "vehicle_looks/paint_color_pair.h"
#include "vehicle_looks/vehicle_config.h"

/* The art shipped in data/models: every look the game names exists and the vehicle meshes line
   up with the part objects the game moves. */
namespace carlot::vehicle_looks {
namespace {

// Built on the first call and kept until the program ends, so later tests reuse the same object
// and see any state it holds.
platform::Resources& Data() {
    static platform::Resources resources{CARLOT_SOURCE_DATA_DIR};
    return resources;
}

// The renderer is a member with an initialiser, so it exists before the constructor body calls
// LoadArt. A failed load is recorded with EXPECT because fatal ASSERT macros return from the
// function and cannot be used in a constructor; the test then carries on.
struct ShippedArt {
    platform::Renderer renderer{std::make_unique<platform::NullRenderBackend>()};
    ShippedArt() {
        std::string error;
        EXPECT_TRUE(renderer.LoadArt(Data(), error)) << error;
    }
};

TEST(ShippedArtTest, EveryMeshOfEveryVehicleColourIsMadeByAModel) {
    ShippedArt art;
    std::string error;
    auto configs = LoadVehicleConfigs(Data(), game::kVehicleLookFile, error);
    ASSERT_TRUE(configs) << error;
    // Counts every mention of a mesh, so a name used by several colours counts several times.
    int meshes = 0;
    for (const VehicleConfig& config : *configs) {
        for (const auto& part : config.m_partColorConfigList) {
            for (const auto& colour : part.m_colorMeshConfigList) {
                for (const Mesh& mesh : colour.m_meshList) {
                    EXPECT_TRUE(art.renderer.Models().Has(mesh)) << config.Model() << ": " << mesh;
                    ++meshes;
                }
            }
        }
    }
    // Without a lower bound the test would pass when the lists above are empty, since no mesh
    // would be looked up.
    EXPECT_GT(meshes, 400);
    // The rims that the rim change screws on.
    EXPECT_TRUE(art.renderer.Models().Has("rim_sport"));
}

TEST(ShippedArtTest, VehiclePartsTurnAboutThePlacesTheirObjectsHave) {
    ShippedArt art;
    std::string error;
    auto looks = Data().LoadJson(game::kVehicleLookFile, &error);
    ASSERT_TRUE(looks) << error;
    for (const auto& model : looks->at("models")) {
        // Drops the first six characters without checking them, so "model_pickup" is looked up as
        // "pickup". A name shorter than six characters makes substr throw.
        const std::string name = model.at("name").get<std::string>().substr(6);  // "model_"
        for (const auto& part : model.at("parts")) {
            std::string partName = part.at("part").get<std::string>();
            // Pivots are looked up by lower-case part name: "WheelFL" becomes "wheelfl". The cast
            // to unsigned char is needed because std::tolower is undefined for negative char
            // values.
            for (char& c : partName) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            auto pivot = art.renderer.Models().Pivot(name, partName);
            // Fatal, because the pivot is dereferenced just below.
            ASSERT_TRUE(pivot) << name << " " << partName;
            const auto& p = part.at("position");
            EXPECT_NEAR(pivot->x, p[0].get<float>(), 1e-4f) << name << " " << partName;
            EXPECT_NEAR(pivot->y, p[1].get<float>(), 1e-4f) << name << " " << partName;
            EXPECT_NEAR(pivot->z, p[2].get<float>(), 1e-4f) << name << " " << partName;
        }
    }
}

TEST(ShippedArtTest, EveryStationKindAndHeaderHasALook) {
    ShippedArt art;
    // Parking places are painted with the lot's ground.
    EXPECT_TRUE(art.renderer.Models().Has("parking_bay"));
    // The list is written by hand: a new request type is checked only once it is added here.
    for (RequestType type :
         {RequestType::Washing, RequestType::TireFix, RequestType::EngineFix, RequestType::Painting,
          RequestType::Gas, RequestType::Spoiler, RequestType::Polishing, RequestType::RimChange,
          RequestType::Charging, RequestType::ExhaustFix, RequestType::Suspension,
          RequestType::Neon, RequestType::BodyKit}) {
        EXPECT_NE(art.renderer.FindTagLook("station_" + std::string(EnumName(type))), nullptr)
            << EnumName(type);
    }
    std::string error;
    auto stations = Data().LoadJson("runs/stations.json", &error);
    ASSERT_TRUE(stations) << error;
    // Stations that share a header collapse into one entry, so the bound of 13 below counts
    // distinct headers, not stations.
    std::set<std::string> headers;
    for (const auto& entry : stations->at("m_stationDataList")) {
        headers.insert(entry.value("m_header", std::string()));
    }
    EXPECT_GE(headers.size(), 13u);
    for (const std::string& header : headers) {
        EXPECT_NE(art.renderer.FindTagLook(header), nullptr) << header;
    }
    for (const char* tag : {"lock_sign", "gift_box", "worker_body", "receiver_body", "receiver_hat",
                            "receiver_manager_body", "client_human"}) {
        EXPECT_NE(art.renderer.FindTagLook(tag), nullptr) << tag;
    }
    for (const char* tag : {"exhaust_particle", "sleep_particle", "box_burst", "foam",
                            "paint_spray", "engine_smoke", "dust", "weld_sparks"}) {
        EXPECT_NE(art.renderer.FindParticleLook(tag), nullptr) << tag;
    }
}

TEST(ShippedArtTest, EveryVehicleColourHasASprayRangeAroundItsPaint) {
    std::string error;
    auto json = Data().LoadJson("vehicles/paint_colors.json", &error);
    ASSERT_TRUE(json) << error;
    auto pairs = ReadPaintColorPair(*json, "vehicles/paint_colors.json", error);
    ASSERT_TRUE(pairs) << error;
    ShippedArt art;
    // Walks the enum by number, which relies on the values running from 0 to Violet without gaps.
    // A colour placed after Violet would not be covered.
    for (int c = 0; c <= static_cast<int>(VehicleColor::Violet); ++c) {
        const auto color = static_cast<VehicleColor>(c);
        auto range = pairs->GetPaintColorRange(color);
        ASSERT_TRUE(range) << EnumName(color);
        std::string paint(EnumName(color));
        for (char& ch : paint) {
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        auto painted = art.renderer.Models().Paint(paint);
        ASSERT_TRUE(painted) << paint;
        // Compares the first three components and leaves out the fourth, alpha. The slack of 0.001
        // forgives rounding: for a painted value of 0.8 the range may start as high as 0.801 or
        // end as low as 0.799.
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(range->first[k], (*painted)[k] + 1e-3f) << paint;
            EXPECT_GE(range->second[k], (*painted)[k] - 1e-3f) << paint;
        }
    }
}

}  // namespace
}  // namespace carlot::vehicle_looks
