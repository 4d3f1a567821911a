#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <queue>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/navigation.h"
#include "platform/random.h"
#include "support/navigation_lot.h"

namespace carlot::platform {
namespace {

using test::NavigationLot;

// --- Helpers ----------------------------------------------------------------------------------

NavigationArea MakeArea(std::vector<NavShape> walkable, std::vector<NavShape> obstacles = {},
                        float agentRadius = 0.3f) {
    NavigationAreaDef def;
    def.walkable = std::move(walkable);
    def.obstacles = std::move(obstacles);
    def.agentRadius = agentRadius;
    return NavigationArea(def);
}

double PathLength(const std::vector<glm::vec3>& corners) {
    double length = 0.0;
    for (size_t i = 1; i < corners.size(); ++i) {
        length += glm::length(corners[i] - corners[i - 1]);
    }
    return length;
}

/* How far the leg a-b strays from the walkable surface at its worst (sampled every 2 mm). */
float OffSurface(const NavigationArea& area, glm::vec3 a, glm::vec3 b) {
    const int samples = static_cast<int>(glm::length(b - a) / 0.002f) + 1;
    float worst = 0.0f;
    for (int i = 0; i <= samples; ++i) {
        const glm::vec3 p = a + (b - a) * (static_cast<float>(i) / samples);
        glm::vec3 hit;
        if (area.IsWalkable(p)) {
            continue;
        }
        worst = area.SamplePosition(p, 10.0f, hit) ? std::max(worst, glm::length(hit - p)) : 10.0f;
    }
    return worst;
}

/* Every leg from `firstLeg` on stays on the surface (to within 1 mm). */
void ExpectOnSurface(const NavigationArea& area, const std::vector<glm::vec3>& corners,
                     size_t firstLeg = 0) {
    for (size_t i = firstLeg + 1; i < corners.size(); ++i) {
        EXPECT_LT(OffSurface(area, corners[i - 1], corners[i]), 0.001f)
            << "leg " << i - 1 << " from (" << corners[i - 1].x << ", " << corners[i - 1].z
            << ") to (" << corners[i].x << ", " << corners[i].z << ")";
    }
}

/* Every bend is needed: cutting it out would leave the surface by more than 1 mm. */
void ExpectNoSpareBends(const NavigationArea& area, const std::vector<glm::vec3>& corners) {
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
        EXPECT_GT(OffSurface(area, corners[i - 1], corners[i + 1]), 0.001f)
            << "bend " << i << " at (" << corners[i].x << ", " << corners[i].z << ") can be cut";
    }
}

float Distance2d(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// --- The cell grid ----------------------------------------------------------------------------

/* Plain Dijkstra over the eight neighbours without corner cutting: the reference cost. */
int64_t ReferenceCost(const NavigationGrid& grid, glm::ivec2 start, glm::ivec2 goal) {
    const int w = grid.Width();
    std::vector<int64_t> best(static_cast<size_t>(w) * grid.Height(), INT64_MAX);
    using Entry = std::pair<int64_t, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    best[static_cast<size_t>(start.y * w + start.x)] = 0;
    open.push({0, start.y * w + start.x});
    while (!open.empty()) {
        const auto [cost, cell] = open.top();
        open.pop();
        if (cost != best[static_cast<size_t>(cell)]) {
            continue;
        }
        const int x = cell % w;
        const int y = cell / w;
        if (x == goal.x && y == goal.y) {
            return cost;
        }
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || !grid.Walkable(x + dx, y + dy)) {
                    continue;
                }
                if (dx != 0 && dy != 0 &&
                    (!grid.Walkable(x + dx, y) || !grid.Walkable(x, y + dy))) {
                    continue;
                }
                const int64_t next = cost + (dx != 0 && dy != 0 ? NavigationGrid::kDiagonalCost
                                                                : NavigationGrid::kStraightCost);
                const int neighbour = (y + dy) * w + x + dx;
                if (next < best[static_cast<size_t>(neighbour)]) {
                    best[static_cast<size_t>(neighbour)] = next;
                    open.push({next, neighbour});
                }
            }
        }
    }
    return -1;
}

/* Walks the jump points step by step: each leg straight or diagonal, over walkable cells, never
   cutting a corner. Returns the cost, or -1 on an illegal leg. */
int64_t WalkJumpPoints(const NavigationGrid& grid, const std::vector<glm::ivec2>& points) {
    int64_t cost = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const glm::ivec2 d = points[i] - points[i - 1];
        if (d.x != 0 && d.y != 0 && std::abs(d.x) != std::abs(d.y)) {
            return -1;
        }
        const glm::ivec2 step = glm::sign(d);
        for (glm::ivec2 p = points[i - 1]; p != points[i]; p += step) {
            const glm::ivec2 q = p + step;
            if (!grid.Walkable(q.x, q.y)) {
                return -1;
            }
            if (step.x != 0 && step.y != 0 &&
                (!grid.Walkable(p.x + step.x, p.y) || !grid.Walkable(p.x, p.y + step.y))) {
                return -1;
            }
        }
        cost += NavigationGrid::Octile(points[i - 1], points[i]);
    }
    return cost;
}

TEST(NavigationGridTest, PathsAreAsCheapAsAFullSearchOnRandomGrids) {
    struct Case {
        int size;
        float blocked;
        uint64_t seed;
    };
    const Case cases[] = {
        {24, 0.10f, 1}, {40, 0.25f, 2}, {40, 0.35f, 3}, {70, 0.30f, 4}, {130, 0.20f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + " blocked " + std::to_string(c.blocked));
        Random random(c.seed);
        NavigationGrid grid;
        grid.Reset(c.size, c.size + 3);
        for (int y = 0; y < grid.Height(); ++y) {
            for (int x = 0; x < grid.Width(); ++x) {
                grid.SetWalkable(x, y, random.Value() >= c.blocked);
            }
        }
        std::vector<glm::ivec2> points;
        int reached = 0;
        for (int query = 0; query < 40; ++query) {
            const glm::ivec2 start(random.Range(0, grid.Width()), random.Range(0, grid.Height()));
            const glm::ivec2 goal(random.Range(0, grid.Width()), random.Range(0, grid.Height()));
            if (!grid.Walkable(start.x, start.y) || !grid.Walkable(goal.x, goal.y)) {
                continue;
            }
            const int64_t expected = ReferenceCost(grid, start, goal);
            const bool found = grid.FindPath(start, goal, points);
            ASSERT_EQ(found, expected >= 0) << "query " << query;
            if (!found) {
                EXPECT_TRUE(points.empty());
                continue;
            }
            ++reached;
            ASSERT_FALSE(points.empty());
            EXPECT_EQ(points.front(), start);
            EXPECT_EQ(points.back(), goal);
            EXPECT_EQ(WalkJumpPoints(grid, points), expected) << "query " << query;
        }
        EXPECT_GT(reached, 0);
    }
}

TEST(NavigationGridTest, LineOfSightTouchesBordersButNeverSqueezes) {
    struct Case {
        const char* name;
        std::vector<glm::ivec2> blocked;
        glm::dvec2 a;
        glm::dvec2 b;
        bool expected;
    };
    const Case cases[] = {
        {"open row", {}, {0.5, 2.5}, {5.5, 2.5}, true},
        {"through a blocked cell", {{2, 2}}, {0.5, 2.5}, {5.5, 2.5}, false},
        {"steep through a blocked cell", {{2, 3}}, {2.5, 0.5}, {2.7, 5.5}, false},
        {"shallow slope clips a blocked cell", {{4, 3}}, {0.5, 2.5}, {5.5, 3.2}, false},
        {"along the border of a blocked cell", {{2, 2}}, {0.5, 2.0}, {5.5, 2.0}, true},
        {"along a border blocked on both sides", {{2, 1}, {2, 2}}, {0.5, 2.0}, {5.5, 2.0}, false},
        {"vertical border blocked on both sides", {{1, 3}, {2, 3}}, {2.0, 0.5}, {2.0, 5.5}, false},
        {"border run switching sides at a corner", {{1, 1}, {2, 2}}, {0.5, 2.0}, {5.5, 2.0}, false},
        {"touching a blocked corner", {{3, 2}}, {1.5, 1.5}, {4.5, 4.5}, true},
        {"squeezing between corner-touching cells",
         {{3, 2}, {2, 3}},
         {1.5, 1.5},
         {4.5, 4.5},
         false},
        {"squeezing on a falling diagonal", {{2, 2}, {3, 3}}, {1.5, 4.5}, {4.5, 1.5}, false},
        {"from a cell corner along a blocked edge", {{2, 2}}, {2.0, 2.0}, {2.0, 5.5}, true},
        {"a point in a free cell", {}, {3.2, 3.2}, {3.2, 3.2}, true},
        {"a point in a blocked cell", {{3, 3}}, {3.2, 3.2}, {3.2, 3.2}, false},
        {"leaving the grid", {}, {3.5, 3.5}, {7.5, 3.5}, false},
    };
    for (const Case& c : cases) {
        NavigationGrid grid;
        grid.Reset(6, 6);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                grid.SetWalkable(x, y, true);
            }
        }
        for (const glm::ivec2 cell : c.blocked) {
            grid.SetWalkable(cell.x, cell.y, false);
        }
        EXPECT_EQ(grid.LineOfSight(c.a, c.b), c.expected) << c.name;
        EXPECT_EQ(grid.LineOfSight(c.b, c.a), c.expected) << c.name << " (reversed)";
    }
}

// --- Paths ------------------------------------------------------------------------------------

TEST(NavigationPathTest, FreeLineIsASingleLegOnTheSurfaceHeight) {
    NavigationAreaDef def;
    def.walkable = {NavShape::Rect({0.0f, 0.0f}, {20.0f, 20.0f})};
    def.obstacles = {NavShape::Circle({15.0f, 3.0f}, 1.0f)};
    def.surfaceY = 1.5f;
    const NavigationArea area(def);
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(area.CalculatePath({2.0f, 0.7f, 3.0f}, {15.0f, 5.0f, 17.0f}, corners));
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_EQ(corners[0], glm::vec3(2.0f, 1.5f, 3.0f));
    EXPECT_EQ(corners[1], glm::vec3(15.0f, 1.5f, 17.0f));

    // A walk along a 45 degree line through cell corners is still one leg.
    ASSERT_TRUE(area.CalculatePath({1.0f, 0.0f, 1.0f}, {12.0f, 0.0f, 12.0f}, corners));
    EXPECT_EQ(corners.size(), 2u);
}

TEST(NavigationPathTest, DetoursAreTautAndBendAtObstacleCorners) {
    struct Case {
        const char* name;
        glm::vec2 size;
        std::vector<NavShape> obstacles;
        glm::vec3 from;
        glm::vec3 to;
        // The corners of the obstacles grown by the agent radius (0.3), in walking order.
        std::vector<glm::vec3> bends;
    };
    const Case cases[] = {
        {"around the end of a wall",
         {30.0f, 20.0f},
         {NavShape::Rect({5.0f, 9.0f}, {25.0f, 11.0f})},
         {10.0f, 0.0f, 3.0f},
         {12.0f, 0.0f, 17.0f},
         {{4.7f, 0.0f, 8.7f}, {4.7f, 0.0f, 11.3f}}},
        {"slalom between two walls",
         {30.0f, 22.0f},
         {NavShape::Rect({0.0f, 6.0f}, {20.0f, 8.0f}),
          NavShape::Rect({10.0f, 14.0f}, {30.0f, 16.0f})},
         {5.0f, 0.0f, 2.0f},
         {25.0f, 0.0f, 20.0f},
         {{20.3f, 0.0f, 5.7f}, {20.3f, 0.0f, 8.3f}, {9.7f, 0.0f, 13.7f}, {9.7f, 0.0f, 16.3f}}},
        {"past a box standing in the way",
         {20.0f, 20.0f},
         {NavShape::Polygon({{8.0f, 8.0f}, {12.0f, 8.0f}, {12.0f, 12.0f}, {8.0f, 12.0f}})},
         {2.0f, 0.0f, 9.0f},
         {18.0f, 0.0f, 11.0f},
         {{7.7f, 0.0f, 12.3f}, {12.3f, 0.0f, 12.3f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NavigationArea area = MakeArea({NavShape::Rect({0.0f, 0.0f}, c.size)}, c.obstacles);
        std::vector<glm::vec3> corners;
        ASSERT_TRUE(area.CalculatePath(c.from, c.to, corners));
        ASSERT_EQ(corners.size(), c.bends.size() + 2);
        EXPECT_EQ(corners.front(), c.from);
        EXPECT_EQ(corners.back(), c.to);
        double shortest = 0.0;
        glm::vec3 previous = c.from;
        for (size_t i = 0; i < c.bends.size(); ++i) {
            EXPECT_LT(Distance2d(corners[i + 1], c.bends[i]), 0.15f) << "bend " << i;
            shortest += glm::length(c.bends[i] - previous);
            previous = c.bends[i];
        }
        shortest += glm::length(c.to - previous);
        // The cells round the grown corners off a little: never longer than the sharp-cornered
        // walk, and at most 10 cm shorter per bend.
        EXPECT_LE(PathLength(corners), shortest + 0.01);
        EXPECT_GE(PathLength(corners), shortest - 0.1 * static_cast<double>(c.bends.size()));
        ExpectOnSurface(area, corners);
        ExpectNoSpareBends(area, corners);
    }
}

TEST(NavigationPathTest, NonConvexGroundBendsAroundItsInnerCorner) {
    const NavigationArea area = MakeArea({NavShape::Polygon(
        {{0.0f, 0.0f}, {20.0f, 0.0f}, {20.0f, 6.0f}, {6.0f, 6.0f}, {6.0f, 20.0f}, {0.0f, 20.0f}})});
    std::vector<glm::vec3> corners;
    const glm::vec3 from(18.0f, 0.0f, 3.0f);
    const glm::vec3 to(3.0f, 0.0f, 18.0f);
    ASSERT_TRUE(area.CalculatePath(from, to, corners));
    ASSERT_EQ(corners.size(), 3u);
    // The walker keeps its radius from the inner corner (6, 6).
    const float clearance = Distance2d(corners[1], {6.0f, 0.0f, 6.0f});
    EXPECT_GT(clearance, 0.2f);
    EXPECT_LT(clearance, 0.55f);
    const double throughCorner = 2.0 * glm::length(glm::vec2(12.0f, 3.0f));
    EXPECT_GT(PathLength(corners), throughCorner);
    EXPECT_LT(PathLength(corners), throughCorner + 0.4);
    ExpectOnSurface(area, corners);
}

TEST(NavigationPathTest, DisconnectedGroundHasNoPathButAPartialOne) {
    const NavigationArea area = MakeArea({NavShape::Rect({0.0f, 0.0f}, {10.0f, 10.0f}),
                                          NavShape::Rect({12.0f, 0.0f}, {22.0f, 10.0f})});
    std::vector<glm::vec3> corners{{1.0f, 2.0f, 3.0f}};
    EXPECT_FALSE(area.CalculatePath({2.0f, 0.0f, 5.0f}, {20.0f, 0.0f, 5.0f}, corners));
    EXPECT_TRUE(corners.empty());

    // The partial path ends at the near side of the start's own ground, level with the goal.
    EXPECT_EQ(area.CalculatePartialPath({2.0f, 0.0f, 5.0f}, {20.0f, 0.0f, 6.0f}, corners),
              NavPathStatus::Partial);
    ASSERT_GE(corners.size(), 2u);
    EXPECT_EQ(corners.front(), glm::vec3(2.0f, 0.0f, 5.0f));
    EXPECT_NEAR(corners.back().x, 9.75f, 0.1f);
    EXPECT_NEAR(corners.back().z, 6.0f, 0.15f);
    EXPECT_TRUE(area.IsWalkable(corners.back()));
    ExpectOnSurface(area, corners);

    // Reachable goals give the complete path either way.
    EXPECT_EQ(area.CalculatePartialPath({2.0f, 0.0f, 5.0f}, {8.0f, 0.0f, 2.0f}, corners),
              NavPathStatus::Complete);
    EXPECT_EQ(corners.back(), glm::vec3(8.0f, 0.0f, 2.0f));

    // Ends too far from any ground.
    EXPECT_FALSE(area.CalculatePath({2.0f, 0.0f, 5.0f}, {40.0f, 0.0f, 5.0f}, corners));
    EXPECT_FALSE(area.CalculatePath({-5.0f, 0.0f, 5.0f}, {2.0f, 0.0f, 5.0f}, corners));
    EXPECT_EQ(area.CalculatePartialPath({-5.0f, 0.0f, 5.0f}, {2.0f, 0.0f, 5.0f}, corners),
              NavPathStatus::None);
    EXPECT_TRUE(corners.empty());
    const float nan = std::nanf("");
    EXPECT_EQ(area.CalculatePartialPath({2.0f, 0.0f, 5.0f}, {nan, 0.0f, 5.0f}, corners),
              NavPathStatus::None);
    EXPECT_FALSE(area.CalculatePath({nan, 0.0f, 5.0f}, {2.0f, 0.0f, 5.0f}, corners));
}

TEST(NavigationPathTest, EndsOffTheSurfaceAreSnappedWithinTheSnapRadius) {
    const NavigationArea area = MakeArea({NavShape::Rect({0.0f, 0.0f}, {20.0f, 20.0f})},
                                         {NavShape::Circle({10.0f, 10.0f}, 1.0f)});
    std::vector<glm::vec3> corners;
    // The end lies in the fountain: the path stops at its rim.
    ASSERT_TRUE(area.CalculatePath({2.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 10.2f}, corners));
    EXPECT_TRUE(area.IsWalkable(corners.back()));
    EXPECT_NEAR(Distance2d(corners.back(), {10.0f, 0.0f, 10.0f}), 1.3f, 0.2f);
    ExpectOnSurface(area, corners);

    // A start outside the fence walks in first.
    ASSERT_TRUE(area.CalculatePath({-1.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}, corners));
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_EQ(corners[0], glm::vec3(-1.0f, 0.0f, 5.0f));
    EXPECT_TRUE(area.IsWalkable(corners[1]));
    EXPECT_NEAR(corners[1].x, 0.25f, 0.1f);
    ExpectOnSurface(area, corners, 1);
}

// --- Snapping ---------------------------------------------------------------------------------

TEST(NavigationSampleTest, SnapsToTheNearestWalkablePointWithinTheRadius) {
    NavigationAreaDef def;
    def.walkable = {NavShape::Rect({0.0f, 0.0f}, {10.0f, 10.0f})};
    def.obstacles = {NavShape::Circle({5.0f, 5.0f}, 1.0f)};
    def.surfaceY = 0.5f;
    const NavigationArea area(def);
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        glm::vec3 point;
        float maxDistance;
        bool found;
        glm::vec3 expected;  // where found
        float tolerance;
    };
    const Case cases[] = {
        {"walkable point stays", {2.0f, 7.0f, 3.0f}, 0.5f, true, {2.0f, 0.5f, 3.0f}, 0.0f},
        {"walkable point with no radius", {2.0f, 7.0f, 3.0f}, 0.0f, true, {2.0f, 0.5f, 3.0f}, 0.0f},
        {"outside the fence", {-1.0f, 0.0f, 4.0f}, 2.0f, true, {0.25f, 0.5f, 4.0f}, 0.06f},
        {"outside a corner", {-1.0f, 0.0f, -1.0f}, 2.0f, true, {0.25f, 0.5f, 0.25f}, 0.06f},
        {"in the fountain", {5.0f, 0.0f, 6.0f}, 1.0f, true, {5.0f, 0.5f, 6.3f}, 0.15f},
        {"beyond the radius", {-3.0f, 0.0f, 4.0f}, 2.0f, false, {}, 0.0f},
        {"far away with a huge radius",
         {1000.0f, 0.0f, 1000.0f},
         1e9f,
         true,
         {9.75f, 0.5f, 9.75f},
         0.06f},
        {"negative radius", {-1.0f, 0.0f, 4.0f}, -1.0f, false, {}, 0.0f},
        {"not a number", {nan, 0.0f, 4.0f}, 5.0f, false, {}, 0.0f},
    };
    for (const Case& c : cases) {
        glm::vec3 hit(-99.0f);
        EXPECT_EQ(area.SamplePosition(c.point, c.maxDistance, hit), c.found) << c.name;
        if (c.found) {
            EXPECT_LE(Distance2d(hit, c.expected), c.tolerance) << c.name;
            EXPECT_EQ(hit.y, 0.5f) << c.name;
            EXPECT_TRUE(area.IsWalkable(hit)) << c.name;
        }
    }
}

// --- Obstacles --------------------------------------------------------------------------------

/* Two rooms joined by a 2 m corridor, and a vehicle that can stand across it. */
class CorridorTest : public ::testing::Test {
protected:
    NavigationArea area = MakeArea({NavShape::Rect({0.0f, 0.0f}, {10.0f, 10.0f}),
                                    NavShape::Rect({10.0f, 4.0f}, {20.0f, 6.0f}),
                                    NavShape::Rect({20.0f, 0.0f}, {30.0f, 10.0f})});
    const glm::vec3 west{5.0f, 0.0f, 5.0f};
    const glm::vec3 east{25.0f, 0.0f, 5.0f};
    const glm::vec3 vehicleSize{1.0f, 0.8f, 2.2f};
    std::vector<glm::vec3> corners;

    bool Open() { return area.CalculatePath(west, east, corners); }
};

TEST_F(CorridorTest, CarvingBlocksTheCorridorAndUncarvingReopensIt) {
    ASSERT_TRUE(Open());
    const int vehicle = area.AddObstacle({15.0f, 0.0f, 5.0f}, vehicleSize, 0.0f);
    ASSERT_GT(vehicle, 0);
    EXPECT_TRUE(area.IsObstacleCarving(vehicle));
    EXPECT_FALSE(Open());
    EXPECT_TRUE(corners.empty());

    ASSERT_TRUE(area.SetObstacleCarving(vehicle, false));  // driving off
    ASSERT_TRUE(Open());
    EXPECT_EQ(corners.size(), 2u);
    ASSERT_TRUE(area.SetObstacleCarving(vehicle, true));  // parked again
    EXPECT_FALSE(Open());
    ASSERT_TRUE(area.SetObstacleCarving(vehicle, true));  // switching on twice changes nothing
    ASSERT_TRUE(area.SetObstacleCarving(vehicle, false));
    EXPECT_TRUE(Open());

    // Moving a carving obstacle takes its footprint along.
    ASSERT_TRUE(area.SetObstacleCarving(vehicle, true));
    ASSERT_TRUE(area.MoveObstacle(vehicle, {5.0f, 0.0f, 8.0f}, 0.0f));
    EXPECT_TRUE(Open());
    EXPECT_FALSE(area.IsWalkable({5.0f, 0.0f, 8.0f}));
    // A move to where it stands keeps its footprint; a move along z alone, or a turn on the
    // spot, still takes it along.
    ASSERT_TRUE(area.MoveObstacle(vehicle, {5.0f, 0.0f, 8.0f}, 0.0f));
    ASSERT_TRUE(area.MoveObstacle(vehicle, {5.0f, 0.0f, 8.0f}, 0.0f));
    EXPECT_FALSE(area.IsWalkable({5.0f, 0.0f, 8.0f}));
    ASSERT_TRUE(area.MoveObstacle(vehicle, {5.0f, 0.0f, 3.0f}, 0.0f));
    EXPECT_TRUE(area.IsWalkable({5.0f, 0.0f, 8.0f}));
    EXPECT_FALSE(area.IsWalkable({5.0f, 0.0f, 3.0f}));
    EXPECT_TRUE(area.IsWalkable({7.0f, 0.0f, 3.0f}));
    ASSERT_TRUE(area.MoveObstacle(vehicle, {5.0f, 0.0f, 3.0f}, std::numbers::pi_v<float> / 2.0f));
    EXPECT_FALSE(area.IsWalkable({7.0f, 0.0f, 3.0f}));
    ASSERT_TRUE(area.MoveObstacle(vehicle, {5.0f, 0.0f, 8.0f}, 0.0f));
    EXPECT_TRUE(area.IsWalkable({7.0f, 0.0f, 3.0f}));
    EXPECT_TRUE(area.IsWalkable({5.0f, 0.0f, 3.0f}));
    // Moving a non-carving one carves nothing until it is switched on.
    ASSERT_TRUE(area.SetObstacleCarving(vehicle, false));
    ASSERT_TRUE(area.MoveObstacle(vehicle, {15.0f, 0.0f, 5.0f}, 0.0f));
    EXPECT_TRUE(area.IsWalkable({5.0f, 0.0f, 8.0f}));
    EXPECT_TRUE(Open());
    ASSERT_TRUE(area.SetObstacleCarving(vehicle, true));
    EXPECT_FALSE(Open());

    ASSERT_TRUE(area.RemoveObstacle(vehicle));
    EXPECT_TRUE(Open());
}

TEST_F(CorridorTest, OverlappingFootprintsStayCutUntilTheLastOneGoes) {
    const int first = area.AddObstacle({15.0f, 0.0f, 5.0f}, vehicleSize, 0.0f);
    const int second = area.AddObstacle({15.5f, 0.0f, 5.0f}, vehicleSize, 0.0f);
    EXPECT_NE(first, second);
    EXPECT_FALSE(Open());
    ASSERT_TRUE(area.RemoveObstacle(first));
    EXPECT_FALSE(Open());
    ASSERT_TRUE(area.SetObstacleCarving(second, false));
    EXPECT_TRUE(Open());
}

TEST_F(CorridorTest, RemovedObstacleIdsStopWorking) {
    const int vehicle = area.AddObstacle({15.0f, 0.0f, 5.0f}, vehicleSize, 0.0f);
    ASSERT_TRUE(area.RemoveObstacle(vehicle));
    EXPECT_FALSE(area.HasObstacle(vehicle));
    EXPECT_FALSE(area.RemoveObstacle(vehicle));
    EXPECT_FALSE(area.SetObstacleCarving(vehicle, true));
    EXPECT_FALSE(area.MoveObstacle(vehicle, {15.0f, 0.0f, 5.0f}, 0.0f));
    EXPECT_TRUE(Open());  // the stale id carved nothing back

    // The freed slot serves the next obstacle under a new id.
    const int next = area.AddObstacle({15.0f, 0.0f, 5.0f}, vehicleSize, 0.0f);
    EXPECT_GT(next, 0);
    EXPECT_NE(next, vehicle);
    EXPECT_FALSE(area.SetObstacleCarving(vehicle, false));
    EXPECT_FALSE(Open());

    for (const int bad : {0, -1, 12345678}) {
        EXPECT_FALSE(area.SetObstacleCarving(bad, false)) << bad;
        EXPECT_FALSE(area.RemoveObstacle(bad)) << bad;
    }
}

TEST_F(CorridorTest, BadObstaclesAreRefused) {
    const float inf = INFINITY;
    EXPECT_EQ(area.AddObstacle({inf, 0.0f, 5.0f}, vehicleSize, 0.0f), 0);
    EXPECT_EQ(area.AddObstacle({15.0f, 0.0f, 5.0f}, {1.0f, 1.0f, std::nanf("")}, 0.0f), 0);
    EXPECT_EQ(area.AddObstacle({15.0f, 0.0f, 5.0f}, vehicleSize, inf), 0);
    EXPECT_TRUE(Open());
    // Far off the ground an obstacle is harmless.
    const int far = area.AddObstacle({1e9f, 0.0f, -1e9f}, {1e6f, 1.0f, 1e6f}, 0.3f);
    EXPECT_GT(far, 0);
    EXPECT_TRUE(Open());
    EXPECT_FALSE(area.MoveObstacle(far, {inf, 0.0f, 0.0f}, 0.0f));
    EXPECT_TRUE(area.RemoveObstacle(far));
}

TEST(NavigationObstacleTest, YawTurnsTheFootprint) {
    const NavigationArea base = MakeArea({NavShape::Rect({0.0f, 0.0f}, {20.0f, 20.0f})});
    struct Case {
        float yaw;
        glm::vec3 blocked;
        glm::vec3 free;
    };
    // The box is 1 m x 4 m with its length along its local z.
    const Case cases[] = {
        {0.0f, {10.0f, 0.0f, 11.8f}, {11.8f, 0.0f, 10.0f}},
        {std::numbers::pi_v<float> / 2.0f, {11.8f, 0.0f, 10.0f}, {10.0f, 0.0f, 11.8f}},
        // Local z turns towards +x: (sin, cos) of 45 degrees.
        {std::numbers::pi_v<float> / 4.0f, {11.2f, 0.0f, 11.2f}, {8.8f, 0.0f, 11.2f}},
    };
    for (const Case& c : cases) {
        NavigationArea area = base;
        area.AddObstacle({10.0f, 0.0f, 10.0f}, {0.5f, 1.0f, 2.0f}, c.yaw);
        EXPECT_FALSE(area.IsWalkable(c.blocked)) << c.yaw;
        EXPECT_TRUE(area.IsWalkable(c.free)) << c.yaw;
    }
}

TEST(NavigationObstacleTest, WalkerStandingInACarvedFootprintCanLeave) {
    NavigationArea area = MakeArea({NavShape::Rect({0.0f, 0.0f}, {20.0f, 20.0f})});
    const int vehicle = area.AddObstacle({10.0f, 0.0f, 10.0f}, {1.0f, 0.8f, 2.2f}, 0.0f);
    ASSERT_GT(vehicle, 0);
    const glm::vec3 door(11.1f, 0.0f, 10.5f);  // beside the driver's door, inside the margin
    ASSERT_FALSE(area.IsWalkable(door));
    struct Case {
        const char* name;
        glm::vec3 to;
    };
    const Case cases[] = {
        {"away from the vehicle", {18.0f, 0.0f, 10.0f}},
        {"round to the other side", {2.0f, 0.0f, 10.0f}},
        {"along the vehicle", {11.0f, 0.0f, 18.0f}},
    };
    std::vector<glm::vec3> corners;
    for (const Case& c : cases) {
        ASSERT_TRUE(area.CalculatePath(door, c.to, corners)) << c.name;
        ASSERT_GE(corners.size(), 3u) << c.name;
        EXPECT_EQ(corners.front(), door) << c.name;
        EXPECT_TRUE(area.IsWalkable(corners[1])) << c.name;
        EXPECT_LT(Distance2d(corners[1], door), 0.5f) << c.name;
        EXPECT_EQ(corners.back(), c.to) << c.name;
        ExpectOnSurface(area, corners, 1);  // after stepping out it walks around, not through
    }

    // A walker sent to a spot inside a standing vehicle stops beside it.
    ASSERT_TRUE(area.CalculatePath({2.0f, 0.0f, 2.0f}, {10.5f, 0.0f, 10.0f}, corners));
    EXPECT_TRUE(area.IsWalkable(corners.back()));
    EXPECT_LT(Distance2d(corners.back(), {10.5f, 0.0f, 10.0f}), 1.0f);
    ExpectOnSurface(area, corners);
}

// --- The largest lot --------------------------------------------------------------------------

TEST(NavigationLotTest, WalkAcrossTheFullLotStaysOnTheSurface) {
    NavigationLot lot;
    ASSERT_EQ(lot.vehicles.size(), 30u);
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(lot.area.CalculatePath(lot.from, lot.to, corners));
    EXPECT_EQ(corners.front(), lot.from);
    EXPECT_EQ(corners.back(), lot.to);
    ExpectOnSurface(lot.area, corners);
    ExpectNoSpareBends(lot.area, corners);
    EXPECT_LT(PathLength(corners), 1.1 * glm::length(lot.to - lot.from));
}

TEST(NavigationLotTest, ResultsAreDeterministic) {
    NavigationLot first;
    NavigationLot second;
    Random random(7);
    std::vector<std::pair<glm::vec3, glm::vec3>> queries;
    for (int i = 0; i < 25; ++i) {
        queries.push_back({{random.Range(0.0f, 30.0f), 0.0f, random.Range(0.0f, 50.0f)},
                           {random.Range(0.0f, 30.0f), 0.0f, random.Range(0.0f, 50.0f)}});
    }
    const auto run = [](NavigationArea& area, const std::pair<glm::vec3, glm::vec3>& query) {
        std::vector<glm::vec3> corners;
        area.CalculatePath(query.first, query.second, corners);
        return corners;
    };
    std::vector<std::vector<glm::vec3>> expected;
    int found = 0;
    for (const auto& query : queries) {
        expected.push_back(run(first.area, query));
        found += expected.back().empty() ? 0 : 1;
    }
    EXPECT_GT(found, 15);
    // A second lot, asked in the opposite order, after its vehicles left and came back.
    for (const int vehicle : second.vehicles) {
        second.area.SetObstacleCarving(vehicle, false);
    }
    run(second.area, queries.front());
    for (const int vehicle : second.vehicles) {
        second.area.SetObstacleCarving(vehicle, true);
    }
    for (size_t i = queries.size(); i-- > 0;) {
        EXPECT_EQ(run(second.area, queries[i]), expected[i]) << "query " << i;
    }
    // The first lot again: its kept scratch changes nothing.
    for (size_t i = 0; i < queries.size(); ++i) {
        EXPECT_EQ(run(first.area, queries[i]), expected[i]) << "query " << i;
    }
}

// --- Loading and the debug picture ------------------------------------------------------------

TEST(NavigationJsonTest, LoadsTheDocumentedFormat) {
    const Json json = Json::parse(R"({
        "cellSize": 0.5, "agentRadius": 0.25, "surfaceY": 0.1, "snapRadius": 3,
        "walkable": [{"rect": [0, 0, 10, 10]},
                     {"polygon": [[10, 4], [16, 4], [16, 6], [10, 6]]}],
        "obstacles": [{"circle": [5, 5, 1]}, {"rect": [1, 1, 2, 2]},
                      {"polygon": [[7, 7], [8, 7], [8, 8]]}]
    })");
    std::string error = "stale";
    const std::optional<NavigationArea> area = NavigationArea::FromJson(json, error);
    ASSERT_TRUE(area.has_value()) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(area->CellSize(), 0.5f);
    EXPECT_EQ(area->AgentRadius(), 0.25f);
    EXPECT_EQ(area->SurfaceY(), 0.1f);
    EXPECT_FALSE(area->IsWalkable({5.0f, 0.0f, 5.0f}));
    EXPECT_FALSE(area->IsWalkable({1.5f, 0.0f, 1.5f}));
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(area->CalculatePath({3.0f, 0.0f, 3.0f}, {15.0f, 0.0f, 5.0f}, corners));
    EXPECT_EQ(corners.back(), glm::vec3(15.0f, 0.1f, 5.0f));
    // snapRadius 3 reaches a start 2.5 m outside the fence.
    EXPECT_TRUE(area->CalculatePath({-2.5f, 0.0f, 3.0f}, {3.0f, 0.0f, 3.0f}, corners));
}

TEST(NavigationJsonTest, ShippedLotLayoutsLoad) {
    const std::filesystem::path runs = std::filesystem::path(CARLOT_SOURCE_DATA_DIR) / "runs";
    int loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(runs)) {
        const std::filesystem::path file = entry.path() / "layout.json";
        if (!std::filesystem::exists(file)) {
            continue;
        }
        SCOPED_TRACE(file.string());
        std::ifstream in(file);
        const Json layout = Json::parse(in);
        ASSERT_TRUE(layout.contains("navigation"));
        std::string error;
        const std::optional<NavigationArea> area =
            NavigationArea::FromJson(layout["navigation"], error);
        ASSERT_TRUE(area.has_value()) << error;
        EXPECT_FALSE(area->IsEmpty());
        ++loaded;
    }
    EXPECT_GT(loaded, 0);
}

TEST(NavigationJsonTest, BadInputNamesTheElement) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    const Case cases[] = {
        {R"([1, 2])", "expected a JSON object"},
        {R"({"cellSize": 0.25})", "walkable: missing"},
        {R"({"walkable": {"rect": [0, 0, 1, 1]}})", "walkable: expected an array"},
        {R"({"walkable": []})", "walkable: needs at least one shape"},
        {R"({"walkable": [{"rect": [0, 0, 1]}]})", "walkable[0].rect"},
        {R"({"walkable": [{"rect": [0, 0, 5, 5]}, {"rect": [0, "a", 1, 1]}]})", "walkable[1].rect"},
        {R"({"walkable": [{"rect": [5, 0, 1, 1]}]})", "walkable[0]: rect min"},
        {R"({"walkable": [{"polygon": [[0, 0], [1, 0]]}]})", "walkable[0]: a polygon needs"},
        {R"({"walkable": [{"polygon": [[0, 0], [1], [1, 1]]}]})", "walkable[0].polygon[1]"},
        {R"({"walkable": [{"square": [0, 0, 1, 1]}]})", "walkable[0]: unknown shape \"square\""},
        {R"({"walkable": [{"rect": [0, 0, 1, 1], "circle": [0, 0, 1]}]})", "walkable[0]: expected"},
        {R"({"walkable": [{"rect": [0, 0, 9, 9]}], "obstacles": [{"circle": [1, 1, 0]}]})",
         "obstacles[0]: circle radius"},
        {R"({"walkable": [{"rect": [0, 0, 9, 9]}], "obstacles": [7]})", "obstacles[0]: expected"},
        {R"({"walkable": [{"rect": [0, 0, 9, 9]}], "cellSize": -1})", "cellSize"},
        {R"({"walkable": [{"rect": [0, 0, 9, 9]}], "agentRadius": "wide"})", "agentRadius"},
        {R"({"walkable": [{"rect": [0, 0, 9, 9]}], "cellsize": 0.5})", "unknown key \"cellsize\""},
        {R"({"walkable": [{"rect": [0, 0, 100000, 100000]}]})", "raise cellSize"},
        // Sizes whose cell counts lie beyond every integer type.
        {R"({"walkable": [{"rect": [0, 0, 1e9, 1e9]}]})", "needs 1.6e+19 cells"},
        {R"({"walkable": [{"rect": [-3e38, 0, 3e38, 1]}]})", "needs inf cells"},
        {R"({"walkable": [{"rect": [0, 0, 9, 9]}], "agentRadius": 1e30})",
         "agentRadius: must be a number from 0 to 16"},
        {R"({"walkable": [{"rect": [0, 0, 9, 9]}], "cellSize": 0.1, "agentRadius": 6.5})",
         "agentRadius: must be a number from 0 to 6.4"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<NavigationArea> area =
            NavigationArea::FromJson(Json::parse(c.json), error);
        EXPECT_FALSE(area.has_value()) << c.json;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.json << " gave: " << error;
    }
}

TEST(NavigationAreaTest, InvalidDefinitionGivesAnEmptyArea) {
    NavigationAreaDef def;
    def.walkable = {NavShape::Rect({0.0f, 0.0f}, {10.0f, 10.0f})};
    def.cellSize = 0.0f;
    EXPECT_NE(def.Validate(), "");
    NavigationArea area(def);
    EXPECT_TRUE(area.IsEmpty());
    glm::vec3 hit;
    std::vector<glm::vec3> corners;
    EXPECT_FALSE(area.SamplePosition({5.0f, 0.0f, 5.0f}, 100.0f, hit));
    EXPECT_FALSE(area.CalculatePath({1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 2.0f}, corners));
    const int id = area.AddObstacle({5.0f, 0.0f, 5.0f}, {1.0f, 1.0f, 1.0f}, 0.0f);
    EXPECT_TRUE(area.MoveObstacle(id, {6.0f, 0.0f, 6.0f}, 0.0f));
    EXPECT_TRUE(area.RemoveObstacle(id));
    int width = -1;
    int height = -1;
    glm::vec2 origin;
    EXPECT_TRUE(area.WalkableMask(width, height, origin).empty());
    EXPECT_EQ(width * height, 0);
}

TEST(NavigationAreaTest, WalkableMaskShowsGroundAndCarvedCells) {
    NavigationArea area = MakeArea({NavShape::Rect({0.0f, 0.0f}, {5.0f, 5.0f})});
    int width = 0;
    int height = 0;
    glm::vec2 origin;
    std::vector<uint8_t> mask = area.WalkableMask(width, height, origin);
    ASSERT_EQ(width, 22);  // 20 cells of ground and a spare one each side
    ASSERT_EQ(height, 22);
    ASSERT_EQ(mask.size(), 22u * 22u);
    EXPECT_EQ(origin, glm::vec2(-0.25f, -0.25f));
    // The 0.3 m radius takes the first cell of ground along the fence: 18 x 18 stay.
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), 18 * 18);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 2), 0);
    const auto at = [&](float x, float z) {
        const int cx = static_cast<int>((x - origin.x) / area.CellSize());
        const int cz = static_cast<int>((z - origin.y) / area.CellSize());
        return mask[static_cast<size_t>(cz * width + cx)];
    };
    EXPECT_EQ(at(0.1f, 2.5f), 0);
    EXPECT_EQ(at(2.5f, 2.5f), 1);

    const int vehicle = area.AddObstacle({2.5f, 0.0f, 2.5f}, {0.5f, 1.0f, 0.5f}, 0.0f);
    mask = area.WalkableMask(width, height, origin);
    const auto carved = std::count(mask.begin(), mask.end(), 2);
    EXPECT_GT(carved, 0);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 1) + carved, 18 * 18);
    EXPECT_EQ(at(2.5f, 2.5f), 2);
    area.SetObstacleCarving(vehicle, false);
    mask = area.WalkableMask(width, height, origin);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), 18 * 18);
}

}  // namespace
}  // namespace carlot::platform
