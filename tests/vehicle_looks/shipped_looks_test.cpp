/*
 * Holds the shipped vehicle look file to the uses made of it: its models and configs must agree,
 * damaged copies must be refused, vehicle kinds weighted by runs must have a look, and every
 * config must build into a vehicle. The file is read in two ways, as raw JSON through Looks() and
 * as typed configs through LoadVehicleConfigs, and the two are joined by model name. Looks()
 * returns a copy, so a test can damage it without touching what others read. Building vehicles
 * needs the templates registered in the scene first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "game/vehicle_templates.h"
#include "gameplay/run_asset_data.h"
#include "parking/vehicle.h"
#include "platform/resources.h"
#include "support/fixture_roads.h"
#include "vehicle_looks/car_part_controller.h"
#include "vehicle_looks/vehicle_config.h"
#include "vehicle_looks/vehicle_part.h"
#include "vehicle_looks/vehicle_part_locator.h"

/* The vehicle look file shipped with the game. */
namespace carlot::vehicle_looks {
namespace {

platform::Resources& Data() {
    static platform::Resources resources{CARLOT_SOURCE_DATA_DIR};
    return resources;
}

// A failed load is recorded and an empty object returned, so callers never dereference a missing
// result; reading "models" from that object with at() then throws and ends the test.
platform::Json Looks() {
    std::string error;
    auto looks = Data().LoadJson(game::kVehicleLookFile, &error);
    EXPECT_TRUE(looks) << error;
    return looks ? *looks : platform::Json::object();
}

TEST(ShippedLooksTest, EveryPartOfEveryModelHasMeshesForEveryColourOfItsKind) {
    platform::Json looks = Looks();
    EXPECT_EQ(game::ValidateVehicleLooks(looks, game::kVehicleLookFile), "");
    std::string error;
    auto configs = LoadVehicleConfigs(Data(), game::kVehicleLookFile, error);
    ASSERT_TRUE(configs) << error;
    // Models keyed by name, so that each config can find the raw model it refers to.
    std::map<std::string, platform::Json> models;
    for (const auto& model : looks.at("models")) {
        models[model.at("name").get<std::string>()] = model;
    }
    std::set<ClientType> kinds;
    for (const VehicleConfig& config : *configs) {
        // A set, so several configs of one kind count once towards the seven expected below.
        kinds.insert(config.ClientType());
        // Must hold before the lookup below, because operator[] on the map would quietly insert a
        // null entry for an unknown model name.
        ASSERT_EQ(models.count(config.Model()), 1u) << config.Model();
        for (const auto& part : models[config.Model()].at("parts")) {
            CarPart name{};
            ASSERT_TRUE(ParseEnum(part.at("part").get<std::string>(), name));
            for (VehicleColor color : config.GetAvailableColors()) {
                const std::vector<Mesh>* meshes = config.GetPartColorMesh(name, color);
                ASSERT_NE(meshes, nullptr)
                    << config.Model() << " " << EnumName(name) << " " << EnumName(color);
                // meshSlots is an upper limit and counts as 1 when the model leaves it out. With
                // meshSlots 2, a colour may name one or two meshes, but three fail.
                EXPECT_LE(meshes->size(), static_cast<size_t>(part.value("meshSlots", 1)))
                    << config.Model() << " " << EnumName(name);
            }
        }
    }
    EXPECT_EQ(kinds.size(), 7u);  // one look per vehicle kind
}

TEST(ShippedLooksTest, ALookFileWithABadElementIsRefusedByName) {
    // One way to damage a good look file, with a piece of text that the resulting message must
    // contain.
    struct Case {
        const char* name;
        std::function<void(platform::Json&)> damage;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no slot", [](platform::Json& l) { l["models"][0]["parts"][0]["meshSlots"] = 0; },
         "models[0].parts[0].meshSlots: must be a whole number from 1 to 64"},
        // A billion paint versions would be allocated for every vehicle built.
        {"a billion slots",
         [](platform::Json& l) { l["models"][0]["parts"][0]["meshSlots"] = 1000000000; },
         "models[0].parts[0].meshSlots"},
        {"beyond int", [](platform::Json& l) { l["models"][0]["parts"][0]["meshSlots"] = 3e9; },
         "models[0].parts[0].meshSlots"},
        {"half a slot", [](platform::Json& l) { l["models"][0]["parts"][0]["meshSlots"] = 1.5; },
         "models[0].parts[0].meshSlots"},
        {"slots as text",
         [](platform::Json& l) { l["models"][0]["parts"][0]["meshSlots"] = "two"; },
         "models[0].parts[0].meshSlots"},
        {"part twice",
         [](platform::Json& l) { l["models"][0]["parts"].push_back(l["models"][0]["parts"][0]); },
         "listed twice"},
        {"length as text", [](platform::Json& l) { l["vehicle"]["carLength"] = "long"; },
         "vehicle.carLength: expected a number"},
        {"same name", [](platform::Json& l) { l["models"].push_back(l["models"][0]); },
         "used by an earlier model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so the damage of one case does not carry over into the next.
        platform::Json looks = Looks();
        c.damage(looks);
        const std::string problem = game::ValidateVehicleLooks(looks, game::kVehicleLookFile);
        // Both checks search within the message, so a case can give just the path of the bad
        // element and leave the wording open, as "models[0].parts[0].meshSlots" does.
        EXPECT_NE(problem.find(game::kVehicleLookFile), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.expected), std::string::npos) << problem;
    }
}

TEST(ShippedLooksTest, EveryVehicleKindARunWeighsHasALookOfExactlyThatKind) {
    std::string error;
    auto configs = LoadVehicleConfigs(Data(), game::kVehicleLookFile, error);
    ASSERT_TRUE(configs) << error;
    auto table = Data().LoadJson(gameplay::RunBaseSo::kAssetName, &error);
    ASSERT_TRUE(table) << error;
    gameplay::RunBaseSo runs = table->get<gameplay::RunBaseSo>();
    // An empty table would skip the loops below and let the test pass without comparing anything.
    ASSERT_FALSE(runs.runDict.empty());
    for (const auto& run : runs.runDict) {
        // Only the key is looked at, so a kind needs a look even if its weight is zero.
        for (const auto& weight : run.Value.VehicleWeights) {
            bool found = false;
            for (const VehicleConfig& config : *configs) {
                found = found || config.ClientType() == weight.Key;
            }
            EXPECT_TRUE(found) << run.Key << " weighs " << carlot::EnumName(weight.Key);
        }
    }
}

TEST(ShippedLooksTest, EveryModelBuildsAVehicleThatCanBePaintedAndVisited) {
    // The world gets an empty road network: the vehicles here are built and inspected, not driven.
    test::TrafficWorld world{traffic::RoadNetwork{}};
    // Has to come before the loop, which instantiates kVehicleTemplate from this scene.
    ASSERT_TRUE(game::RegisterVehicleTemplates(world.scene, Data()));
    std::string error;
    auto configs = LoadVehicleConfigs(Data(), game::kVehicleLookFile, error);
    ASSERT_TRUE(configs) << error;
    for (const VehicleConfig& config : *configs) {
        platform::GameObject* object = world.scene.Instantiate(game::kVehicleTemplate, world.run);
        auto* vehicle = object->GetComponent<parking::Vehicle>();
        ASSERT_NE(vehicle, nullptr);
        // All vehicles start from the same template; Init is handed the config, and the model,
        // part locator and colour are checked only after it.
        vehicle->Init(config);
        ASSERT_NE(vehicle->VehicleModel(), nullptr) << config.Model();
        ASSERT_NE(vehicle->PartLocator()->GetTransform(CarPart::DoorDriver), nullptr)
            << config.Model();
        auto* parts = vehicle->VehicleModel()->GetComponent<CarPartController>();
        ASSERT_NE(parts, nullptr);
        const auto& colors = config.GetAvailableColors();
        // The colour the vehicle ended up with must be one its own config offers, whichever that
        // is.
        EXPECT_NE(std::find(colors.begin(), colors.end(), parts->Color()), colors.end());
        // Every kind is drawn with a paint effect: it has another colour to be repainted in.
        EXPECT_GE(std::set<VehicleColor>(colors.begin(), colors.end()).size(), 2u)
            << config.Model();
        // Looks only at the parts enabled on this vehicle; each of their mesh filters must have
        // been given a mesh name.
        for (VehiclePart* part : parts->EnabledParts()) {
            for (const Mesh& mesh : part->m_meshFilterList) {
                EXPECT_FALSE(mesh.empty()) << config.Model() << " " << EnumName(part->m_carPart);
            }
        }
    }
}

}  // namespace
}  // namespace carlot::vehicle_looks
