/*
 * Pins down how vehicle configs and paint colour pairs are read from JSON: the first match wins, a
 * written config reads back to the same JSON, and bad input is refused with the file and the path
 * of the element. Apart from the missing resource, the inputs are written out in the tests.
 * TwoColours() is the shared good config, read as it is or spoiled in a single place. The readers
 * report failure through an empty result and an error string owned by the caller, so the tests
 * check the result first and then the text.
 */
#include "vehicle_looks/vehicle_config.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/resources.h"
#include "vehicle_looks/paint_color_pair.h"

namespace carlot::vehicle_looks {
namespace {

// A valid config with deliberate duplicates: Car is listed twice, and Red twice inside the first
// Car entry. The names differ between them, so a lookup that took the last match or merged the
// entries would show in the result. Black comes before Red in the first Car entry, the reverse of
// m_colorList, so the order of the two lists need not agree.
platform::Json TwoColours() {
    return platform::Json::parse(R"({
      "m_clientType": "Pickup", "m_model": "model_pickup", "m_colorList": ["Red", "Black"],
      "m_partColorConfigList": [
        {"m_part": "Car", "m_colorMeshConfigList": [
          {"m_color": "Black", "m_meshList": ["body_black"]},
          {"m_color": "Red", "m_meshList": ["body_red", "glass"]},
          {"m_color": "Red", "m_meshList": ["second_red_entry"]}]},
        {"m_part": "Car", "m_colorMeshConfigList": [
          {"m_color": "Red", "m_meshList": ["second_car_entry"]},
          {"m_color": "Black", "m_meshList": ["second_car_entry"]}]},
        {"m_part": "WheelFL", "m_colorMeshConfigList": [
          {"m_color": "Red", "m_meshList": ["wheel"]},
          {"m_color": "Black", "m_meshList": ["wheel"]}]}]})");
}

TEST(VehicleConfigTest, MeshesComeFromTheFirstPartEntryAndItsFirstColourEntry) {
    std::string error;
    auto config = ReadVehicleConfig(TwoColours(), "test", "config", error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->ClientType(), ClientType::Pickup);
    EXPECT_EQ(config->Model(), "model_pickup");
    EXPECT_EQ(config->GetAvailableColors(),
              (std::vector<VehicleColor>{VehicleColor::Red, VehicleColor::Black}));
    // The first Car entry is chosen, its Black entry passed over, and its first Red entry gives
    // "body_red" and "glass". Neither "second_red_entry" nor "second_car_entry" may appear.
    const std::vector<Mesh>* red = config->GetPartColorMesh(CarPart::Car, VehicleColor::Red);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(*red, (std::vector<Mesh>{"body_red", "glass"}));
    // A part the config does not list gives a null pointer, not an empty list, so callers have to
    // test for it.
    EXPECT_EQ(config->GetPartColorMesh(CarPart::Spoiler, VehicleColor::Red), nullptr);
    // The first Car entry has no Blue: the second entry is not looked at.
    EXPECT_EQ(config->GetPartColorMesh(CarPart::Car, VehicleColor::Blue), nullptr);
    // Index 2 is WheelFL, because the repeated Car entry is kept and takes index 1.
    EXPECT_TRUE(config->m_partColorConfigList[2].ColorExists(VehicleColor::Black));
    EXPECT_FALSE(config->m_partColorConfigList[2].ColorExists(VehicleColor::Blue));
}

TEST(VehicleConfigTest, WrittenConfigsReadBackTheSame) {
    std::string error;
    VehicleConfig config = *ReadVehicleConfig(TwoColours(), "test", "config", error);
    // TwoColours() has no placements, so one is added to take that list through the round trip as
    // well.
    config.m_partPlacementConfigList.emplace_back(CarPart::Spoiler, PlacementRecord());
    platform::Json written = WriteVehicleConfig(config);
    auto again = ReadVehicleConfig(written, "test", "config", error);
    ASSERT_TRUE(again) << error;
    // Comparing JSON with JSON would miss a field that the writer leaves out both times, which is
    // why the placement is also checked directly below.
    EXPECT_EQ(WriteVehicleConfig(*again), written);
    ASSERT_EQ(again->m_partPlacementConfigList.size(), 1u);
    EXPECT_EQ(again->m_partPlacementConfigList[0].m_part, CarPart::Spoiler);
}

TEST(VehicleConfigTest, BadConfigurationsNameTheFileAndTheElement) {
    // One change that spoils a good config, with the complete message expected for it.
    struct Case {
        const char* name;
        std::function<void(platform::Json&)> spoil;
        const char* error;
    };
    const Case cases[] = {
        {"unknown key", [](platform::Json& j) { j["m_colour"] = 1; },
         "looks.json: configs[0]: unknown key \"m_colour\""},
        {"unknown kind", [](platform::Json& j) { j["m_clientType"] = "Tank"; },
         "looks.json: configs[0].m_clientType: unknown vehicle kind \"Tank\""},
        {"no model", [](platform::Json& j) { j.erase("m_model"); },
         "looks.json: configs[0].m_model: missing"},
        {"unknown colour", [](platform::Json& j) { j["m_colorList"][1] = "Mauve"; },
         "looks.json: configs[0].m_colorList[1]: unknown name \"Mauve\""},
        {"no colours", [](platform::Json& j) { j["m_colorList"] = platform::Json::array(); },
         "looks.json: configs[0].m_colorList: expected a non-empty list of colours"},
        {"unknown part",
         [](platform::Json& j) { j["m_partColorConfigList"][2]["m_part"] = "Roof"; },
         "looks.json: configs[0].m_partColorConfigList[2].m_part: unknown name \"Roof\""},
        {"a listed colour without meshes",
         [](platform::Json& j) { j["m_partColorConfigList"][2]["m_colorMeshConfigList"].erase(1); },
         "looks.json: configs[0].m_partColorConfigList[2]: no meshes for the colour Black of "
         "m_colorList"},
        {"empty mesh list",
         [](platform::Json& j) {
             j["m_partColorConfigList"][0]["m_colorMeshConfigList"][0]["m_meshList"] =
                 platform::Json::array();
         },
         "looks.json: configs[0].m_partColorConfigList[0].m_colorMeshConfigList[0].m_meshList: "
         "expected a non-empty list of mesh names"},
    };
    for (const Case& c : cases) {
        // The config is wrapped in a one-element list, which is why the expected paths begin with
        // configs[0]. It is built anew for each case, so every message comes from a single change.
        platform::Json list = platform::Json::array({TwoColours()});
        c.spoil(list[0]);
        std::string error;
        EXPECT_FALSE(ReadVehicleConfigs(list, "looks.json", error)) << c.name;
        // The whole text is compared, so rewording a message in the reader means changing the
        // table above too.
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(VehicleConfigTest, LoadingNamesAMissingResource) {
    platform::Resources resources{"/nonexistent-carlot-data"};
    std::string error;
    EXPECT_FALSE(LoadVehicleConfigs(resources, "vehicles/none.json", error));
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the resource name and leaves the reason after it open.
    EXPECT_EQ(error.rfind("vehicles/none.json: ", 0), 0u) << error;
    // Supplies the text for this name in memory, although the directory does not exist. The JSON
    // parses but has no "configs", so the failure now comes from the content and not from a
    // missing resource.
    resources.Override("vehicles/bad.json", R"({"models": []})");
    EXPECT_FALSE(LoadVehicleConfigs(resources, "vehicles/bad.json", error));
    EXPECT_EQ(error, "vehicles/bad.json: configs: missing");
}

TEST(PaintColorPairTest, TheFirstMatchGivesTheShadeRange) {
    std::string error;
    // Red appears twice with different values, so the range shows which entry was used.
    auto pairs = ReadPaintColorPair(platform::Json::parse(R"({"m_colorPairs": [
        {"m_vehicleColor": "Red", "m_paintColor": [0.8, 0, 0, 1], "m_maxColor": [1, 0.2, 0.2, 1]},
        {"m_vehicleColor": "Red", "m_paintColor": [0, 0, 0, 1], "m_maxColor": [0, 0, 0, 1]},
        {"m_vehicleColor": "Blue", "m_paintColor": [0, 0, 0.8, 1], "m_maxColor": [0, 0, 1, 1]}]})"),
                                    "paint.json", error);
    ASSERT_TRUE(pairs) << error;
    auto red = pairs->GetPaintColorRange(VehicleColor::Red);
    ASSERT_TRUE(red);
    // The range runs from m_paintColor to m_maxColor of the first Red pair; the second Red pair
    // would have given black for both.
    EXPECT_EQ(red->first, glm::vec4(0.8f, 0, 0, 1));
    EXPECT_EQ(red->second, glm::vec4(1, 0.2f, 0.2f, 1));
    EXPECT_FALSE(pairs->GetPaintColorRange(VehicleColor::Green));
    // Reading keeps the repeated Red pair: the first match is picked at lookup, not by dropping
    // entries.
    EXPECT_EQ(pairs->ColorPairList().size(), 3u);
    // This pair has three numbers instead of four and no m_maxColor either; the error expected is
    // the one about m_paintColor.
    EXPECT_FALSE(ReadPaintColorPair(platform::Json::parse(R"({"m_colorPairs": [
        {"m_vehicleColor": "Red", "m_paintColor": [1, 0, 0]}]})"),
                                    "paint.json", error));
    EXPECT_EQ(error, "paint.json: m_colorPairs[0].m_paintColor: expected [r, g, b, a]");
}

}  // namespace
}  // namespace carlot::vehicle_looks
