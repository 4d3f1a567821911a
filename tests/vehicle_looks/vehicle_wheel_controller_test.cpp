/*
 * Steps a small traffic world one fixed tick at a time and checks how wheel objects under a car's
 * model turn, then checks that a pose record can be copied from an object, applied back and sent
 * through JSON. In the wheel tests the car carries the driving state and steering angle, the
 * controller on the model reads them during a step, and the results are read from each wheel's
 * Rotation and local pose. The record test needs no stepping, only a parent and child in a bare
 * scene.
 */
#include "vehicle_looks/vehicle_wheel_controller.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "parking/vehicle.h"
#include "support/fixture_roads.h"
#include "traffic/math_extensions.h"
#include "vehicle_looks/placement_record.h"

namespace carlot::vehicle_looks {
namespace {

using test::TrafficWorld;

TEST(VehicleWheelControllerTest, WheelsSpinWithDrivingAndSteerWithTheVehicle) {
    TrafficWorld world{traffic::RoadNetwork{}};
    // Must come before stepping: with presentation detached the wheels stay at rest, so the spin
    // checks would fail.
    world.scene.SetPresentationAttached(true);
    parking::Vehicle* car = world.AddVehicle({0, 0, 0});
    platform::GameObject* model = world.scene.CreateObject("model", &car->GetGameObject());
    platform::GameObject* front = world.scene.CreateObject("front", model);
    platform::GameObject* rear = world.scene.CreateObject("rear", model);
    auto* wheels = model->AddComponent<VehicleWheelController>();
    wheels->m_rotateSpeed = 100.0f;
    // Each entry gives the object to turn, whether it steers, and its starting Rotation.
    wheels->m_wheels = {{front, true, 0.0f}, {rear, false, 0.0f}};
    world.Steps(1);  // Idle: nothing turns
    EXPECT_EQ(wheels->m_wheels[0].Rotation, 0.0f);

    car->SteeringAngle = 20.0f;
    struct Case {
        CarState state;
        float spin;  // degrees per step: 100 x 5 x 0.02 = 10 forward
    };
    // Order matters because Rotation wraps into 0 to 360. Forward runs two steps to about 20, then
    // Back runs two steps to about 0, so plain subtraction works. Starting with Back would wrap
    // from 0 to 350 and spoil the difference.
    const Case cases[] = {
        {CarState::Forward, 10.0f}, {CarState::Back, -10.0f}, {CarState::WaitingForTraffic, 0},
        {CarState::InQueue, 0},     {CarState::InPark, 0},    {CarState::Idle, 0}};
    for (const Case& c : cases) {
        car->CacheState(c.state);
        world.Steps(1);  // the state is applied before the wheels read it
        float before = wheels->m_wheels[1].Rotation;
        world.Steps(1);
        EXPECT_NEAR(wheels->m_wheels[1].Rotation - before, c.spin, 1e-3f) << EnumName(c.state);
    }
    // The front wheel turns by the steering angle about up, then spins about its right axis.
    glm::quat expected =
        glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)) *
        glm::angleAxis(glm::radians(wheels->m_wheels[0].Rotation), glm::vec3(1, 0, 0));
    EXPECT_NEAR(traffic::RotationExtensions::Angle(front->GetLocalRotation(), expected), 0.0f,
                0.05f);
    // The car still steers at 20 degrees, but this wheel's steer flag is false, so its pose holds
    // spin alone.
    glm::quat rearExpected =
        glm::angleAxis(glm::radians(wheels->m_wheels[1].Rotation), glm::vec3(1, 0, 0));
    EXPECT_NEAR(traffic::RotationExtensions::Angle(rear->GetLocalRotation(), rearExpected), 0.0f,
                0.05f);
}

TEST(VehicleWheelControllerTest, SpinAngleStaysWithinOneTurnAndRestsWithoutPresentation) {
    TrafficWorld world{traffic::RoadNetwork{}};
    world.scene.SetPresentationAttached(true);
    parking::Vehicle* car = world.AddVehicle({0, 0, 0});
    platform::GameObject* model = world.scene.CreateObject("model", &car->GetGameObject());
    platform::GameObject* wheel = world.scene.CreateObject("wheel", model);
    auto* wheels = model->AddComponent<VehicleWheelController>();
    wheels->m_rotateSpeed = 170.0f;  // 17 degrees a step: no whole number of steps per turn
    wheels->m_wheels = {{wheel, false, 0.0f}};
    for (CarState state : {CarState::Forward, CarState::Back}) {
        car->CacheState(state);
        // 500 steps of 17 degrees make 8500 degrees, over 23 turns each way, so both limits are
        // crossed many times. Going forward, step 22 reaches 374 and must read 14.
        for (int step = 0; step < 500; ++step) {
            world.Steps(1);
            float angle = wheels->m_wheels[0].Rotation;
            ASSERT_GE(angle, 0.0f) << EnumName(state) << " step " << step;
            ASSERT_LT(angle, 360.0f) << EnumName(state) << " step " << step;
        }
    }

    world.scene.SetPresentationAttached(false);
    // Forward would turn the wheel if presentation were attached, so the exact comparisons below
    // show that detaching alone stops it.
    car->CacheState(CarState::Forward);
    const float resting = wheels->m_wheels[0].Rotation;
    const glm::quat pose = wheel->GetLocalRotation();
    world.Steps(10);
    EXPECT_EQ(wheels->m_wheels[0].Rotation, resting);
    EXPECT_EQ(wheel->GetLocalRotation(), pose);
}

TEST(PlacementRecordTest, CopiesLocalOrWorldPoseAndPutsItBack) {
    platform::Scene scene;
    platform::GameObject* parent = scene.CreateObject("parent");
    // The parent is moved, turned and scaled so that local and world values differ. Scaling,
    // rotating and then translating takes the child's (0, 1, -1) to (0, 2, -2), (-2, 2, 0) and
    // finally (8, 2, 0).
    parent->SetPosition({10, 0, 0});
    parent->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    parent->SetLocalScale(glm::vec3(2.0f));
    platform::GameObject* part = scene.CreateObject("spoiler", parent);
    part->SetLocalPosition({0, 1, -1});
    part->SetLocalScale(glm::vec3(0.5f));

    PlacementRecord local(*part, true);
    EXPECT_EQ(local.Name(), "spoiler");
    EXPECT_EQ(local.Position(), glm::vec3(0, 1, -1));
    EXPECT_EQ(local.Scale(), glm::vec3(0.5f));
    PlacementRecord world(*part, "parent", false);
    EXPECT_EQ(world.Parent(), "parent");
    EXPECT_NEAR(glm::length(world.Position() - part->GetPosition()), 0.0f, 1e-5f);
    EXPECT_NEAR(world.Scale().x, 1.0f, 1e-5f);  // lossy scale 2 x 0.5

    // Overwriting the part after both records are taken shows that they keep their own values.
    part->SetLocalPosition({5, 5, 5});
    part->SetLocalScale(glm::vec3(3.0f));
    local.Apply(*part, true);
    EXPECT_EQ(part->GetLocalPosition(), glm::vec3(0, 1, -1));
    EXPECT_EQ(part->GetLocalScale(), glm::vec3(0.5f));
    part->SetLocalPosition({5, 5, 5});
    // World mode restores the world position, but the stored scale of 1 is written as local scale,
    // so under this parent the part ends up at world scale 2, not the 1 it was recorded with.
    world.Apply(*part, false);
    EXPECT_NEAR(glm::length(part->GetPosition() - world.Position()), 0.0f, 1e-4f);
    EXPECT_EQ(part->GetLocalScale(), glm::vec3(1.0f));  // the stored scale, as local scale

    platform::Json json = world;
    PlacementRecord back = json.get<PlacementRecord>();
    // Equal JSON would not reveal a field left out of both directions, so parent and rotation are
    // also checked on the record itself.
    EXPECT_EQ(platform::Json(back), json);
    EXPECT_EQ(back.Parent(), "parent");
    EXPECT_NEAR(traffic::RotationExtensions::Angle(back.Rotation(), world.Rotation()), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace carlot::vehicle_looks
