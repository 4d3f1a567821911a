#include "traffic/way_piece.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "parking/vehicle.h"
#include "support/fixture_roads.h"
#include "traffic/math_extensions.h"

namespace carlot::traffic {
namespace {

using test::TrafficWorld;

// Speed 5, step 0.02: a vehicle covers 0.1 per step.
constexpr float kTravel = parking::Vehicle::kDefaultSpeed * TrafficWorld::kStep;

class WayPieceTest : public ::testing::Test {
protected:
    TrafficWorld world{RoadNetwork{}};
    parking::Vehicle* car = world.AddVehicle({0, 0, 0}, 0.0f);
    platform::GameObject& body = car->GetGameObject();
};

TEST_F(WayPieceTest, StraightPlacesFromProgressThenAdvancesIt) {
    StraightWay piece({1, 0, 0}, {0, 0, 0}, nullptr);  // 1 long: 10 steps
    body.SetPosition({5, 0, 5});
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(piece.Move(*car, CarState::Forward)) << i;
        // The position comes from the progress before this step's advance.
        EXPECT_NEAR(body.GetPosition().x, kTravel * static_cast<float>(i), 1e-4f) << i;
        EXPECT_NEAR(body.GetPosition().z, 0.0f, 1e-6f);
    }
    EXPECT_TRUE(piece.Move(*car, CarState::Forward));
    // Finished one step's travel short of the end.
    EXPECT_NEAR(body.GetPosition().x, 0.9f, 1e-4f);
    EXPECT_GE(piece.t, 1.0f);
}

TEST_F(WayPieceTest, StraightBacksDownItsProgressAndOtherStatesHold) {
    StraightWay piece({1, 0, 0}, {0, 0, 0}, nullptr);
    piece.t = 0.15f;
    EXPECT_FALSE(piece.Move(*car, CarState::WaitingForTraffic));
    EXPECT_FLOAT_EQ(piece.t, 0.15f);
    EXPECT_FALSE(piece.Move(*car, CarState::Idle));
    EXPECT_FALSE(piece.Move(*car, CarState::Back));  // 0.15 -> 0.05
    EXPECT_TRUE(piece.Move(*car, CarState::Back));   // 0.05 -> -0.05
    EXPECT_LE(piece.t, 0.0f);
    EXPECT_NEAR(body.GetPosition().x, 0.05f, 1e-4f);
}

TEST_F(WayPieceTest, StraightTurnsTheVehicleAlongItAndCentresTheWheels) {
    StraightWay piece({0, 0, 0}, {10, 0, 0}, nullptr);  // heading -x
    car->SteeringAngle = 30.0f;
    float before = 180.0f;
    for (int i = 0; i < 60; ++i) {
        piece.Move(*car, CarState::Forward);
        float angle = RotationExtensions::Angle(body.GetRotation(),
                                                RotationExtensions::LookRotation({-1, 0, 0}));
        EXPECT_LE(angle, before + 1e-3f);
        before = angle;
    }
    EXPECT_LT(before, 1.0f);
    EXPECT_NEAR(car->SteeringAngle, 0.0f, 1e-3f);
}

/* The same rotation but for the rounding of handing it down to the vehicle's body. */
bool SameTurn(const glm::quat& a, const glm::quat& b) {
    return glm::length(glm::vec4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w)) < 1e-5f;
}

// Each step turns from the rotation the vehicle has now towards the piece's heading as it is
// now, whatever turned the vehicle or moved the piece's ends since the last step.
TEST_F(WayPieceTest, StraightTurnsFromWhereTheVehicleFacesTowardsItsCurrentEnds) {
    StraightWay piece({0, 0, 0}, {10, 0, 0}, nullptr);  // heading -x
    for (int i = 0; i < 80; ++i) {
        piece.Move(*car, CarState::Forward);
    }
    const float turn = car->rotationSpeed() * TrafficWorld::kStep;
    const glm::quat west = RotationExtensions::LookRotation({-1, 0, 0});
    for (const glm::vec3& facing : {glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)}) {
        SCOPED_TRACE(facing.x);
        const glm::quat turned = RotationExtensions::LookRotation(facing);
        body.SetRotation(turned);
        const glm::quat from = body.GetRotation();
        piece.Move(*car, CarState::Forward);
        EXPECT_TRUE(SameTurn(body.GetRotation(), RotationExtensions::Lerp(from, west, turn)));
        const glm::quat second = body.GetRotation();
        piece.Move(*car, CarState::Forward);
        EXPECT_TRUE(SameTurn(body.GetRotation(), RotationExtensions::Lerp(second, west, turn)));
    }
    // Ends moved: the vehicle is placed on the new line and turns along it.
    piece.src = {0, 0, 0};
    piece.dst = {0, 0, 10};
    piece.t = 0.5f;
    const glm::quat from = body.GetRotation();
    piece.Move(*car, CarState::Forward);
    EXPECT_EQ(body.GetPosition(), glm::vec3(0, 0, 5));
    EXPECT_TRUE(SameTurn(
        body.GetRotation(),
        RotationExtensions::Lerp(from, RotationExtensions::LookRotation({0, 0, 1}), turn)));
    for (int i = 0; i < 80; ++i) {
        piece.Move(*car, CarState::Back);
    }
    EXPECT_LT(
        RotationExtensions::Angle(body.GetRotation(), RotationExtensions::LookRotation({0, 0, 1})),
        1.0f);
}

TEST_F(WayPieceTest, ZeroLengthStraightIsPassedAtOnce) {
    StraightWay piece({3, 0, 3}, {3, 0, 3}, nullptr);
    EXPECT_TRUE(piece.Move(*car, CarState::Forward));
    EXPECT_TRUE(piece.Move(*car, CarState::Back));
    EXPECT_FALSE(piece.Move(*car, CarState::WaitingForTraffic));
    EXPECT_EQ(body.GetPosition(), glm::vec3(3, 0, 3));
}

TEST_F(WayPieceTest, CurveLengthIsTheSumOfFiftyChords) {
    // A straight "curve" is exactly its chord.
    EXPECT_NEAR(TurningWay::CurveLength({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), 2.0f, 1e-5f);
    // A quarter-circle-like bend is longer than its chord and shorter than its two legs.
    float bend = TurningWay::CurveLength({0, 0, 0}, {2, 0, 0}, {2, 0, 2});
    EXPECT_GT(bend, std::sqrt(8.0f));
    EXPECT_LT(bend, 4.0f);
}

TEST_F(WayPieceTest, KeptCurveLengthFollowsEveryPointThatMoves) {
    TurningWay curve(nullptr);
    curve.p0 = {0, 0, 0};
    curve.p1 = {2, 0, 0};
    curve.p2 = {2, 0, 2};
    EXPECT_EQ(curve.Length(), TurningWay::CurveLength(curve.p0, curve.p1, curve.p2));
    glm::vec3 TurningWay::*const points[] = {&TurningWay::p0, &TurningWay::p1, &TurningWay::p2};
    for (glm::vec3 TurningWay::*point : points) {
        const float before = curve.Length();
        curve.*point += glm::vec3(0.0f, 0.0f, 3.0f);
        EXPECT_NE(curve.Length(), before);
        EXPECT_EQ(curve.Length(), TurningWay::CurveLength(curve.p0, curve.p1, curve.p2));
    }
}

TEST_F(WayPieceTest, CurveProgressOnlyAdvancesWithinFiveCentimetresOfTheCurvePoint) {
    TurningWay curve(nullptr);
    curve.p0 = {0, 0, 0};
    curve.p1 = {2, 0, 0};
    curve.p2 = {2, 0, 2};
    body.SetPosition({0, 0, -0.38f});  // 0.38 behind the curve's start
    // 0.1 per step: after three steps the car is still 0.08 away; the fourth lands on the
    // curve point and only then does the progress move.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(curve.Move(*car, CarState::Forward));
        EXPECT_EQ(curve.t, 0.0f) << i;
    }
    EXPECT_FALSE(curve.Move(*car, CarState::Forward));
    EXPECT_NEAR(glm::length(body.GetPosition() - curve.p0), 0.0f, 1e-5f);
    EXPECT_GT(curve.t, 0.0f);
    int steps = 0;
    while (!curve.Move(*car, CarState::Forward) && steps < 1000) {
        ++steps;
    }
    EXPECT_EQ(curve.t, 1.0f);  // clamped at the end
    // About one step per 0.1 of curve, more where the curve point runs ahead of the car.
    float length = TurningWay::CurveLength(curve.p0, curve.p1, curve.p2);
    EXPECT_GE(static_cast<float>(steps + 2), length / kTravel - 1.0f);
    EXPECT_LE(static_cast<float>(steps), length / kTravel * 1.5f + 2.0f);
}

TEST_F(WayPieceTest, CurveBacksDownToZeroAndClamps) {
    TurningWay curve(nullptr);
    curve.p0 = {0, 0, 0};
    curve.p1 = {0, 0, 1};
    curve.p2 = {0, 0, 2};
    curve.t = 0.03f;
    body.SetPosition(curve.Point(0.03f));
    EXPECT_TRUE(curve.Move(*car, CarState::Back));  // 0.03 - 0.05 <= 0
    EXPECT_EQ(curve.t, 0.0f);
    EXPECT_FALSE(curve.Move(*car, CarState::WaitingForTraffic));
}

TEST_F(WayPieceTest, CurveSteersTowardsTheSideItBends) {
    for (float side : {1.0f, -1.0f}) {
        TurningWay curve(nullptr);
        curve.p0 = {0, 0, 0};
        curve.p1 = {0, 0, 2};
        curve.p2 = {2 * side, 0, 2};  // heading +z, bending to +x (right) or -x (left)
        body.SetPosition(curve.p0);
        body.SetRotation(glm::quat(1, 0, 0, 0));
        car->SteeringAngle = 0.0f;
        for (int i = 0; i < 10; ++i) {
            curve.Move(*car, CarState::Forward);
        }
        EXPECT_GT(car->SteeringAngle * side, 1.0f) << side;
        EXPECT_LE(std::abs(car->SteeringAngle), car->maxSteeringAngle);
    }
}

TEST_F(WayPieceTest, PieceDirections) {
    StraightWay straight({4, 0, 1}, {1, 0, 1}, nullptr);
    EXPECT_EQ(straight.GetDirection(), glm::vec3(3, 0, 0));  // not normalised
    TurningWay curve(nullptr);
    EXPECT_EQ(curve.GetDirection(), glm::vec3(0, 0, 1));
}

}  // namespace
}  // namespace carlot::traffic
