#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/render_components.h"
#include "platform/scene.h"
#include "vehicle_looks/car_body_movement.h"

/* The body sway on a bare model: a pivot that is driven around and a body pose that leans with
   the pivot's velocity and acceleration, measured in the pivot's own frame. */
namespace carlot::vehicle_looks {
namespace {

class CarBodyMovementTest : public ::testing::Test {
protected:
    CarBodyMovementTest() {
        pivot = scene.CreateObject("model");
        body = scene.CreateObject("body", pivot)->AddComponent<platform::DrawPose>();
        sway = pivot->AddComponent<CarBodyMovement>();
        sway->m_movementPivot = pivot;
        sway->m_vehicleBody = body;
        scene.RunFrame(0.02f);  // started: the pivot's place is the first reference
    }

    /* Moves the pivot by `step` world units and takes one sway step of `dt`. */
    void Drive(glm::vec3 step, float dt) {
        pivot->SetPosition(pivot->GetPosition() + step);
        sway->Step(dt);
    }
    /* The body's tilt about the car's right (x) and forward (z) axes, in degrees. */
    glm::vec2 Tilt() const {
        const glm::vec3 up = body->rotation * glm::vec3(0, 1, 0);
        return glm::degrees(glm::vec2(std::asin(up.z), -std::asin(up.x)));
    }

    platform::Scene scene;
    platform::GameObject* pivot = nullptr;
    platform::DrawPose* body = nullptr;
    CarBodyMovement* sway = nullptr;
};

TEST_F(CarBodyMovementTest, TheFirstStepEasesTowardsTheLeanOfVelocityAndAcceleration) {
    // From rest to 0.1 m/s forward in one 0.02 s step: a = 5 m/s2. Target lean
    // -(0.1 x 0.2 x 0.25 + 5 x 0.2 x 0.75) = -0.755; a step of 0.02 s x 20 takes 40 % of it.
    Drive({0.0f, 0.0f, 0.002f}, 0.02f);
    EXPECT_NEAR(sway->BodyMovement().z, -0.302f, 1e-4f);
    EXPECT_NEAR(sway->BodyMovement().x, 0.0f, 1e-6f);
    EXPECT_NEAR(body->position.z, -0.302f * 0.25f, 1e-4f);
    // Leaning back: pitched about the right axis by -0.302 x 10 degrees, no roll.
    EXPECT_NEAR(Tilt().x, -3.02f, 1e-2f);
    EXPECT_NEAR(Tilt().y, 0.0f, 1e-3f);
}

TEST_F(CarBodyMovementTest, SteadyDrivingSettlesOnTheVelocityLeanInThePivotsOwnFrame) {
    // Turned a quarter to the right, the car's forward axis is the world's x.
    pivot->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    sway->Step(0.03125f);
    for (int i = 0; i < 60; ++i) {
        Drive({0.0625f, 0.0f, 0.0f}, 0.03125f);  // 2 m/s along world x
    }
    // No acceleration left: -(2 x 0.2 x 0.25) = -0.1, all of it forward.
    EXPECT_NEAR(sway->BodyMovement().z, -0.1f, 1e-4f);
    EXPECT_NEAR(sway->BodyMovement().x, 0.0f, 1e-4f);
    EXPECT_NEAR(body->position.z, -0.025f, 1e-5f);
    EXPECT_NEAR(Tilt().x, -1.0f, 1e-2f);
}

TEST_F(CarBodyMovementTest, HardCorneringRollsTheBodyNoFurtherThanItsLimits) {
    struct Case {
        const char* what;
        glm::vec3 step;
        float dt;
    };
    // Steps so violent that the target lean is far beyond one: every axis stops at its limit.
    for (const Case c : {Case{"sideways, physics step", {0.5f, 0.0f, 0.0f}, 0.02f},
                         Case{"sideways, long frame", {-0.5f, 0.0f, 0.0f}, 0.1f},
                         Case{"up and forward", {0.0f, 0.5f, 0.5f}, 0.02f}}) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 10; ++i) {
            Drive(c.step * static_cast<float>(i + 1), c.dt);
            const glm::vec3 m = sway->BodyMovement();
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_LE(std::abs(m[axis]), 1.0f);
                EXPECT_LE(std::abs(body->position[axis]), sway->m_maxMovement[axis] + 1e-6f);
            }
            EXPECT_LE(std::abs(Tilt().x), sway->m_maxRotation.z + 1e-3f);
            EXPECT_LE(std::abs(Tilt().y), sway->m_maxRotation.x + 1e-3f);
        }
        // Pushed to the limit on the axes it moved along, against the motion.
        for (int axis = 0; axis < 3; ++axis) {
            if (c.step[axis] != 0.0f) {
                EXPECT_FLOAT_EQ(sway->BodyMovement()[axis], c.step[axis] > 0.0f ? -1.0f : 1.0f);
            }
        }
    }
}

TEST_F(CarBodyMovementTest, ALongFrameJumpsStraightToTheTargetLean) {
    // 0.1 s x 20 per second is past one: no easing, the target itself. From rest to 0.05 m/s
    // sideways: -(0.05 x 0.2 x 0.25 + 0.5 x 0.2 x 0.75) = -0.0775.
    Drive({0.005f, 0.0f, 0.0f}, 0.1f);
    EXPECT_NEAR(sway->BodyMovement().x, -0.0775f, 1e-4f);
    EXPECT_NEAR(body->position.x, -0.0775f * 0.25f, 1e-5f);
    // Rolling about the forward axis by -0.0775 x 20 degrees.
    EXPECT_NEAR(Tilt().y, -1.55f, 1e-2f);
}

TEST_F(CarBodyMovementTest, FrameUpdatesFollowTheFrameAndPhysicsStepsTheFixedStep) {
    sway->m_updateType = CarBodyMovement::UpdateType::Frame;
    pivot->SetPosition({0.0f, 0.0f, 0.01f});
    scene.RunFrame(0.05f);
    const float afterFrame = sway->BodyMovement().z;
    EXPECT_LT(afterFrame, 0.0f);

    sway->m_updateType = CarBodyMovement::UpdateType::PhysicsStep;
    const glm::vec3 before = sway->BodyMovement();
    scene.RunFrame(0.0001f);  // too short for a fixed step: nothing moves the body
    EXPECT_EQ(sway->BodyMovement(), before);
}

}  // namespace
}  // namespace carlot::vehicle_looks
