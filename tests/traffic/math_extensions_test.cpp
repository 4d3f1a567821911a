/*
 * Checks the geometry helpers with tables of worked cases: segments crossing on the ground plane,
 * comparing vectors with a tolerance, and turning a direction into a rotation. A table's rows run
 * through one loop that prints the failing row. Computed coordinates are compared with a small
 * tolerance, while values that must come out as fixed constants, such as a zero height or the
 * identity rotation, are compared exactly.
 */
#include "traffic/math_extensions.h"

#include <gtest/gtest.h>

#include <limits>

#include <glm/gtc/quaternion.hpp>

namespace carlot::traffic {
namespace {

struct SegmentCase {
    const char* name;
    glm::vec3 s1, e1, s2, e2;
    bool crosses;
    glm::vec3 point;
};

TEST(MathExtensionsTest, SegmentsCrossOnlyInThePlaneAndNeverWhenParallel) {
    const SegmentCase cases[] = {
        {"plain crossing", {0, 0, 0}, {10, 0, 0}, {5, 0, -5}, {5, 0, 5}, true, {5, 0, 0}},
        {"touching at an end point",
         {0, 0, 0},
         {10, 0, 0},
         {10, 0, 0},
         {10, 0, 8},
         true,
         {10, 0, 0}},
        {"end touching the other's middle",
         {0, 0, 0},
         {10, 0, 0},
         {4, 0, 0},
         {4, 0, 6},
         true,
         {4, 0, 0}},
        {"parallel", {0, 0, 0}, {10, 0, 0}, {0, 0, 1}, {10, 0, 1}, false, {0, 0, 0}},
        {"collinear and overlapping",
         {0, 0, 0},
         {10, 0, 0},
         {5, 0, 0},
         {15, 0, 0},
         false,
         {0, 0, 0}},
        {"lines cross beyond the segments",
         {0, 0, 0},
         {10, 0, 0},
         {12, 0, -5},
         {12, 0, 5},
         false,
         {0, 0, 0}},
        {"heights are ignored", {0, 3, 0}, {10, 3, 0}, {5, -2, -5}, {5, 7, 5}, true, {5, 0, 0}},
        {"diagonal crossing", {0, 0, 0}, {4, 0, 4}, {0, 0, 4}, {4, 0, 0}, true, {2, 0, 2}},
    };
    for (const SegmentCase& c : cases) {
        // Starting at 99 exposes a result that was left unwritten: on a miss the function must set
        // the point to zero, not just return false.
        glm::vec3 point(99.0f);
        EXPECT_EQ(MathExtensions::IsSegmentsIntersected(c.s1, c.e1, c.s2, c.e2, point), c.crosses)
            << c.name;
        EXPECT_NEAR(point.x, c.point.x, 1e-5f) << c.name;
        // Exact on purpose: segments at height 3 and from -2 to 7 must still give y = 0, not a
        // height in between.
        EXPECT_EQ(point.y, 0.0f) << c.name;
        EXPECT_NEAR(point.z, c.point.z, 1e-5f) << c.name;
    }
}

TEST(MathExtensionsTest, ApproximatelyIsRelativePerComponent) {
    struct Case {
        glm::vec3 a, b;
        bool equal;
    };
    // The smallest positive float, so 4 * denorm lies only four representable steps from zero.
    const float denorm = std::numeric_limits<float>::denorm_min();
    // The allowed gap grows with the values: at 1000 it is about 0.001, so a gap of 0.0005 passes
    // and 0.01 fails.
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1000, 0, 0}, {1000.0005f, 0, 0}, true},  // within 1e-6 of the larger value
        {{1000, 0, 0}, {1000.01f, 0, 0}, false},
        {{0, 0, 0}, {0, 0, 1e-6f}, false},  // near zero only a few ulps count
        {{0, 0, 0}, {0, 0, 4 * denorm}, true},
        {{1, 1, 1}, {1, 1, 1.001f}, false},  // every component must pass
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VectorExtensions::Approximately(c.a, c.b), c.equal)
            << c.a.x << "," << c.a.y << "," << c.a.z << " vs " << c.b.x << "," << c.b.y << ","
            << c.b.z;
    }
}

TEST(MathExtensionsTest, LookRotationTurnsForwardOntoTheDirection) {
    for (glm::vec3 dir : {glm::vec3(1, 0, 0), glm::vec3(-3, 0, 4), glm::vec3(0, 0, -2)}) {
        glm::vec3 forward = RotationExtensions::LookRotation(dir) * glm::vec3(0, 0, 1);
        // The direction need not have unit length: (-3, 0, 4) must turn forward onto (-0.6, 0,
        // 0.8).
        glm::vec3 expected = glm::normalize(dir);
        EXPECT_NEAR(forward.x, expected.x, 1e-5f);
        EXPECT_NEAR(forward.z, expected.z, 1e-5f);
    }
    // Left-handed, y up: looking along +x is a quarter turn about up.
    glm::quat east = RotationExtensions::LookRotation(glm::vec3(1, 0, 0));
    EXPECT_NEAR(
        RotationExtensions::Angle(east, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))),
        0.0f, 0.05f);
    // A zero direction has no heading and must give the identity rotation; glm::quat takes w
    // first.
    EXPECT_EQ(RotationExtensions::LookRotation(glm::vec3(0.0f)), glm::quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace carlot::traffic
