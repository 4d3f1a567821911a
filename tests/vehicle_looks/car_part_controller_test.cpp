/*
 * Checks how a part controller shows, hides and repaints the parts of a car model. The fixture
 * fills a config with mesh names per part and colour, registers three part objects with a locator
 * and hands both to the controller. The tests then switch parts and colours through the controller
 * and read the result from the mesh slots of the parts, so no real meshes are needed.
 */
#include "vehicle_looks/car_part_controller.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/scene.h"
#include "vehicle_looks/vehicle_config.h"
#include "vehicle_looks/vehicle_part.h"
#include "vehicle_looks/vehicle_part_locator.h"

namespace carlot::vehicle_looks {
namespace {

/* A model with a body (two mesh slots), a hidden spoiler and a hidden body kit, and a config
   with red and blue meshes for each. */
class CarPartControllerTest : public ::testing::Test {
protected:
    // Init comes last, once the config is filled and the parts are registered and shown or hidden,
    // because it lists the parts that are visible at that moment.
    CarPartControllerTest() {
        for (CarPart part : {CarPart::Car, CarPart::Spoiler, CarPart::BodyKit}) {
            PartColorConfig entry(part);
            for (VehicleColor color : {VehicleColor::Red, VehicleColor::Blue}) {
                // Mesh names follow part, colour and slot, such as Car_Red and Car_Red_trim, so a
                // slot's text tells which entry painted it.
                std::string name = std::string(EnumName(part)) + "_" + std::string(EnumName(color));
                entry.AddPartConfig(ColorMeshConfig(color, {name, name + "_trim"}));
            }
            config.m_partColorConfigList.push_back(entry);
        }
        config.m_colorList = {VehicleColor::Red, VehicleColor::Blue};
        scene.BeginBatch();
        model = scene.CreateObject("model");
        locator = model->AddComponent<VehiclePartLocator>();
        body = AddPart(CarPart::Car, true);
        spoiler = AddPart(CarPart::Spoiler, false);
        kit = AddPart(CarPart::BodyKit, false);
        parts = model->AddComponent<CarPartController>();
        parts->m_partLocator = locator;
        scene.EndBatch();
        parts->Init(&config);
    }

    // The part gets its component and two mesh slots before it may be switched off, and it is
    // registered even when hidden, so that the controller can find and show it later.
    VehiclePart* AddPart(CarPart part, bool active) {
        platform::GameObject* object = scene.CreateObject(std::string(EnumName(part)), model);
        auto* vehiclePart = object->AddComponent<VehiclePart>(part, 2);
        object->SetActive(active);
        locator->Add(part, object);
        return vehiclePart;
    }

    using PartColorConfig = VehicleConfig::PartColorConfig;
    using ColorMeshConfig = VehicleConfig::ColorMeshConfig;

    // Declared before the scene and so destroyed after it: the components were given this config's
    // address and must not outlive it.
    VehicleConfig config;
    platform::Scene scene;
    platform::GameObject* model = nullptr;
    VehiclePartLocator* locator = nullptr;
    CarPartController* parts = nullptr;
    VehiclePart* body = nullptr;
    VehiclePart* spoiler = nullptr;
    VehiclePart* kit = nullptr;
};

TEST_F(CarPartControllerTest, InitListsOnlyTheVisibleParts) {
    EXPECT_EQ(parts->EnabledParts(), (std::vector<VehiclePart*>{body}));
    parts->Init(&config);  // a second Init does not list a part twice
    EXPECT_EQ(parts->EnabledParts().size(), 1u);
}

TEST_F(CarPartControllerTest, SetColorRepaintsVisiblePartsAndHiddenOnesTakeItWhenShown) {
    parts->SetColor(VehicleColor::Blue);
    EXPECT_EQ(parts->Color(), VehicleColor::Blue);
    EXPECT_EQ(body->m_meshFilterList, (std::vector<Mesh>{"Car_Blue", "Car_Blue_trim"}));
    EXPECT_EQ(spoiler->m_meshFilterList, (std::vector<Mesh>{"", ""}));  // hidden: untouched
    // Showing a part also paints it in the controller's current colour, which makes up for the
    // Blue repaint it missed while hidden.
    VehiclePart* shown = parts->EnablePart(CarPart::Spoiler);
    EXPECT_EQ(shown, spoiler);
    EXPECT_TRUE(spoiler->GetGameObject().IsActiveSelf());
    EXPECT_EQ(spoiler->m_meshFilterList, (std::vector<Mesh>{"Spoiler_Blue", "Spoiler_Blue_trim"}));
}

TEST_F(CarPartControllerTest, EnablingTwiceReturnsThePartAndRepaintsItOnlyTheFirstTime) {
    parts->SetColor(VehicleColor::Red);
    VehiclePart* first = parts->EnablePart(CarPart::BodyKit);
    ASSERT_EQ(first, kit);
    // A marker in the slot: a second repaint would overwrite it with BodyKit_Red.
    kit->m_meshFilterList[0] = "painted_by_an_effect";
    VehiclePart* second = parts->EnablePart(CarPart::BodyKit);
    EXPECT_EQ(second, first);
    EXPECT_EQ(kit->m_meshFilterList[0], "painted_by_an_effect");
    EXPECT_EQ(parts->EnabledParts().size(), 2u);
    EXPECT_EQ(parts->EnablePart(CarPart::Hood), nullptr);  // the model has none
}

TEST_F(CarPartControllerTest, DisablingHidesAShownPartAndIgnoresOthers) {
    parts->SetColor(VehicleColor::Red);
    parts->EnablePart(CarPart::Spoiler);
    parts->DisablePart(CarPart::Spoiler);
    EXPECT_FALSE(spoiler->GetGameObject().IsActiveSelf());
    // The part leaves the list as well as the screen, so later repaints pass it by.
    EXPECT_EQ(parts->EnabledParts(), (std::vector<VehiclePart*>{body}));
    parts->DisablePart(CarPart::BodyKit);  // not shown: nothing happens
    parts->DisablePart(CarPart::Hood);
    EXPECT_EQ(parts->EnabledParts(), (std::vector<VehiclePart*>{body}));
    parts->SetColor(VehicleColor::Blue);  // a hidden part is not repainted
    EXPECT_EQ(spoiler->m_meshFilterList[0], "Spoiler_Red");
}

TEST_F(CarPartControllerTest, APartWithoutMeshesForAColourKeepsItsMeshesAndWarns) {
    // Red first gives the body known meshes to keep; Green has no entry in the fixture's config.
    parts->SetColor(VehicleColor::Red);
    platform::LogCapture capture(platform::LogLevel::Warning);
    parts->SetColor(VehicleColor::Green);
    EXPECT_EQ(body->m_meshFilterList[0], "Car_Red");
    EXPECT_TRUE(capture.Contains("Vehicle part Car has no meshes for the colour Green"));
    // More meshes than slots: the slots there are get filled.
    VehiclePart narrow(CarPart::Car, 1);
    // This part belongs to no object or controller and takes the config directly. The config lists
    // two meshes for Blue and the part has one slot, so the trim mesh is dropped with a warning.
    narrow.Init(&config);
    narrow.SetColor(VehicleColor::Blue);
    EXPECT_EQ(narrow.m_meshFilterList, (std::vector<Mesh>{"Car_Blue"}));
    EXPECT_TRUE(capture.Contains("fewer mesh slots"));
}

TEST_F(CarPartControllerTest, TheLocatorGivesTheFirstObjectOfAPart) {
    platform::GameObject* extra = scene.CreateObject("extra", model);
    // A second object registered for the same part must not displace the first.
    locator->Add(CarPart::Car, extra);
    EXPECT_EQ(locator->GetTransform(CarPart::Car), &body->GetGameObject());
    EXPECT_EQ(locator->GetTransform(CarPart::WheelFL), nullptr);
}

}  // namespace
}  // namespace carlot::vehicle_looks
