/*
 * Pins down how a route is chosen and built, using small networks whose numbers can be worked out
 * by hand. CalculateRoute finds the ways holding the start and end points, takes the candidate
 * routes over the ways the filter allows, picks the best by score, and returns straight pieces
 * joined by curves. The tests follow those parts: scoring, building, choosing, locating points and
 * querying ways. The last ones compare kept candidate lists with fresh searches and check that a
 * route outlives its network. A builder's network is moved into a TrafficWorld, while the shared
 * pointers returned by Way stay usable as handles.
 */
#include "traffic/traffic_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/random.h"
#include "support/fixture_roads.h"
#include "traffic/runtime_route_comparer.h"

namespace carlot::traffic {
namespace {

using test::NetworkBuilder;
using test::TrafficWorld;

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

const StraightWay& Straight(const Route& route, size_t i) {
    // The cast to a reference throws when the piece is of the other kind, and at() throws on a bad
    // index, so a wrongly built route fails the test instead of reading a wrong object.
    return dynamic_cast<const StraightWay&>(*route.path.at(i));
}
const TurningWay& Turn(const Route& route, size_t i) {
    return dynamic_cast<const TurningWay&>(*route.path.at(i));
}

/* A text of every piece, for comparing two routes exactly. */
std::string Describe(const Route& route) {
    std::string text = route.ToString() + ":";
    auto v = [](const glm::vec3& p) {
        return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) +
               ")";
    };
    for (const auto& piece : route.path) {
        if (auto* s = dynamic_cast<const StraightWay*>(piece.get())) {
            text += " S" + v(s->src) + v(s->dst) + piece->BelongedWay->m_name;
        } else if (auto* t = dynamic_cast<const TurningWay*>(piece.get())) {
            // A curve shows both its ways, the one it leaves and the one it enters.
            text += " T" + v(t->p0) + v(t->p1) + v(t->p2) + t->StartWay->m_name + ">" +
                    piece->BelongedWay->m_name;
        }
    }
    return text;
}

// ---- scoring ----

TEST(RuntimeRouteComparerTest, FewerWaysWeighMoreThanLength) {
    Route a({}), b({});
    // The arguments are the obstacles, the route's length, its number of ways and the route. A
    // null obstacle list leaves the score unreduced.
    RuntimeRouteComparer ca(nullptr, 20.0f, 2, &a);
    RuntimeRouteComparer cb(nullptr, 10.0f, 3, &b);
    // The expected values fit 0.3 * (20 / length) + 0.7 * (3 / ways), with the greatest length and
    // most ways on top: 0.3 + 0.7 * 1.5 = 1.35 here, and 0.3 * 2 + 0.7 = 1.3 for the route that is
    // half as long but has one way more.
    EXPECT_NEAR(ca.GetPoint(20.0f, 3), 1.35f, 1e-6f);
    EXPECT_NEAR(cb.GetPoint(20.0f, 3), 1.3f, 1e-6f);
}

TEST(RuntimeRouteComparerTest, CrossingAnyObstacleKeepsOneFiftiethOfTheScore) {
    Route route({});
    // Obstacles are tested against straightPath, the route before its corners are rounded. The two
    // legs run along z = 0 up to x = 10 and then along x = 10 up to z = 10.
    route.straightPath.emplace_back(glm::vec3(10, 0, 0), glm::vec3(0, 0, 0), nullptr);
    route.straightPath.emplace_back(glm::vec3(10, 0, 10), glm::vec3(10, 0, 0), nullptr);
    std::vector<Obstacle> clear = {Obstacle({20, 0, -5}, {20, 0, 5}, 1.0f)};
    // The first obstacle lies beyond both legs, the second crosses the first leg at x = 5, and the
    // third crosses the second leg at z = 5.
    std::vector<Obstacle> blocking = {Obstacle({20, 0, -5}, {20, 0, 5}, 1.0f),
                                      Obstacle({5, 0, -5}, {5, 0, 5}, 1.0f),
                                      Obstacle({8, 0, 5}, {12, 0, 5}, 1.0f)};
    float free = RuntimeRouteComparer(&clear, 20.0f, 2, &route).GetPoint(20.0f, 2);
    float hit = RuntimeRouteComparer(&blocking, 20.0f, 2, &route).GetPoint(20.0f, 2);
    EXPECT_NEAR(free, 1.0f, 1e-6f);
    EXPECT_NEAR(hit, 0.02f, 1e-6f);  // two crossings still give 0.02, not 0.0004
}

// ---- route building ----

TEST(TrafficManagerTest, WorkedExampleTurnsTheCornerIntoACurveSizedToTheVehicle) {
    NetworkBuilder b;
    auto a = b.Way("a", {0, 0, 0}, {10, 0, 0});
    auto c = b.Way("c", {10, 0, 0}, {10, 0, 10});
    b.Join(a, c, {10, 0, 0});
    TrafficWorld world(std::move(b.network));
    // Each leg is 10 long. The cut at the corner is the smaller of the vehicle length, 2, and 0.45
    // of the leg, 4.5, so both legs lose 2.
    auto route = world.traffic->CalculateRoute({0, 0, 0}, {10, 0, 10}, ClientType::Car, 2.0f, {});
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(route->path.size(), 3u);
    ExpectVec(Straight(*route, 0).src, {0, 0, 0}, "S0 src");
    ExpectVec(Straight(*route, 0).dst, {8, 0, 0}, "S0 dst");
    ExpectVec(Turn(*route, 1).p0, {8, 0, 0}, "T p0");
    // The corner is (10, 0, 0) and the middle of the curve's two ends is (9, 0, 1). A quarter of
    // the way between them is (9.75, 0, 0.25).
    ExpectVec(Turn(*route, 1).p1, {9.75f, 0, 0.25f}, "T p1");
    ExpectVec(Turn(*route, 1).p2, {10, 0, 2}, "T p2");
    ExpectVec(Straight(*route, 2).src, {10, 0, 2}, "S1 src");
    ExpectVec(Straight(*route, 2).dst, {10, 0, 10}, "S1 dst");
    EXPECT_EQ(Turn(*route, 1).StartWay, a.get());
    // The curve belongs to the way it leads into; the way it comes from is kept apart as StartWay.
    EXPECT_EQ(route->path[1]->BelongedWay, c.get());
    EXPECT_EQ(route->path[0]->BelongedWay, a.get());
    EXPECT_EQ(route->path[2]->BelongedWay, c.get());
    EXPECT_EQ(route->ToString(), "a,c");
    // The straight form is needed only while candidates are being scored, and a finished route
    // must not carry it.
    EXPECT_TRUE(route->straightPath.empty());
}

TEST(TrafficManagerTest, InnerPiecesAreCutAtBothEndsAndShortPiecesByTheirLength) {
    NetworkBuilder b;
    auto a = b.Way("a", {0, 0, 0}, {10, 0, 0});
    auto m = b.Way("m", {10, 0, 0}, {10, 0, 2});  // 2 long: cut 0.9, not 2
    auto c = b.Way("c", {10, 0, 2}, {20, 0, 2});
    b.Join(a, m, {10, 0, 0}).Join(m, c, {10, 0, 2});
    TrafficWorld world(std::move(b.network));
    auto route = world.traffic->CalculateRoute({0, 0, 0}, {20, 0, 2}, ClientType::Car, 2.0f, {});
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(route->path.size(), 5u);  // S0 T1 S1 T2 S2
    ExpectVec(Straight(*route, 0).dst, {8, 0, 0}, "S0 cut by the vehicle length");
    // Both ends of the middle piece lose 0.45 * 2 = 0.9, so 0.2 of it is left. A share below one
    // half keeps the two cuts from meeting, however short the piece is.
    ExpectVec(Straight(*route, 2).src, {10, 0, 0.9f}, "S1 start cut by 0.45 of 2");
    ExpectVec(Straight(*route, 2).dst, {10, 0, 1.1f}, "S1 end cut by 0.45 of 2");
    ExpectVec(Straight(*route, 4).src, {12, 0, 2}, "S2 start");
    const TurningWay& second = Turn(*route, 3);
    ExpectVec(second.p0, {10, 0, 1.1f}, "T2 p0");
    // The control point moves a quarter of the way from the corner to the chord's middle.
    glm::vec3 corner(10, 0, 2);
    glm::vec3 middle = (second.p0 + second.p2) * 0.5f;
    ExpectVec(second.p1, corner + (middle - corner) * 0.25f, "T2 p1");
    EXPECT_EQ(second.StartWay, m.get());
    EXPECT_EQ(second.BelongedWay, c.get());
}

TEST(TrafficManagerTest, StartAndEndOnOneWayGiveOneStraightPiece) {
    NetworkBuilder b;
    b.Way("a", {0, 0, 0}, {10, 0, 0});
    TrafficWorld world(std::move(b.network));
    auto route = world.traffic->CalculateRoute({2, 0, 0}, {7, 0, 0}, ClientType::Car, 2.0f, {});
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(route->path.size(), 1u);
    // The piece runs between the given points, not the ends of the way, and nothing is cut where
    // there is no corner.
    ExpectVec(Straight(*route, 0).src, {2, 0, 0}, "src");
    ExpectVec(Straight(*route, 0).dst, {7, 0, 0}, "dst");
}

TEST(TrafficManagerTest, NoConnectionOverTheFilteredWaysGivesNoRoute) {
    NetworkBuilder b;
    auto a = b.Way("a", {0, 0, 0}, {10, 0, 0}, RoadType::Enter);
    auto m = b.Way("m", {10, 0, 0}, {10, 0, 10}, RoadType::Exit);
    auto c = b.Way("c", {10, 0, 10}, {20, 0, 10}, RoadType::Enter);
    auto island = b.Way("island", {50, 0, 50}, {60, 0, 50}, RoadType::Enter);
    b.Join(a, m, {10, 0, 0}).Join(m, c, {10, 0, 10});
    TrafficWorld world(std::move(b.network));
    TrafficManager& traffic = *world.traffic;
    // With an empty filter the Exit way m may be used, which shows that only the filter makes the
    // next call fail.
    EXPECT_NE(traffic.CalculateRoute({1, 0, 0}, {19, 0, 10}, ClientType::Car, 2.0f, {}), nullptr);
    EXPECT_EQ(
        traffic.CalculateRoute({1, 0, 0}, {19, 0, 10}, ClientType::Car, 2.0f, {RoadType::Enter}),
        nullptr);
    // All ways are allowed here, but no intersection point leads to the island.
    EXPECT_EQ(traffic.CalculateRoute({1, 0, 0}, {55, 0, 50}, ClientType::Car, 2.0f, {}), nullptr);
    NetworkBuilder empty;
    TrafficWorld nothing(std::move(empty.network));
    // With no ways at all the start and end belong to nothing, and the answer must still be a
    // plain null.
    EXPECT_EQ(nothing.traffic->CalculateRoute({0, 0, 0}, {1, 0, 0}, ClientType::Car, 2.0f, {}),
              nullptr);
}

// src (0,0,0) on s, dst (0,0,5) on t. Route A turns once at a far point (2 ways, length
// 14); route B goes through m (3 ways, length 7): A scores 1.35, B 1.3.
struct TwoChoices {
    NetworkBuilder b;
    // t is listed before m so that the end point (also inside m's box) belongs to t.
    std::shared_ptr<Way> s = b.Way("s", {0, 0, 0}, {10, 0, 0});
    std::shared_ptr<Way> t = b.Way("t", {10, 0, 5}, {0, 0, 5});
    std::shared_ptr<Way> m = b.Way("m", {1, 0, 0}, {1, 0, 5});
    TwoChoices() {
        b.Join(s, m, {1, 0, 0}).Join(m, t, {1, 0, 5});
        // The point is placed so that it lies 7 from both the start and the end: 42.75 + 6.25 =
        // 49. It lies on neither way, which shows that lengths are measured through the
        // intersection points and not along the ways' own lines. The other route measures 1 + 5 +
        // 1 = 7.
        b.Join(s, t, {std::sqrt(49.0f - 6.25f), 0, 2.5f});
    }
};

TEST(TrafficManagerTest, ChoosesTheRouteOverFewerWaysUnlessItCrossesAnObstacle) {
    {
        TwoChoices n;
        // Moving the network out empties the builder, so each block makes its own TwoChoices.
        TrafficWorld world(std::move(n.b.network));
        auto route = world.traffic->CalculateRoute({0, 0, 0}, {0, 0, 5}, ClientType::Car, 1.0f, {});
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(route->ToString(), "s,t");
    }
    {
        TwoChoices n;
        // The leg from (0, 0, 0) to the far point passes x = 4 at about z = 1.5 and is blocked.
        // The score of that route falls from 1.35 to 0.027, well below the 1.3 of the route
        // through m, which stays at x = 1 or less.
        n.b.Obstacle({4, 0, -1}, {4, 0, 4});  // across the far corner's first leg
        TrafficWorld world(std::move(n.b.network));
        auto route = world.traffic->CalculateRoute({0, 0, 0}, {0, 0, 5}, ClientType::Car, 1.0f, {});
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(route->ToString(), "s,m,t");
    }
}

TEST(TrafficManagerTest, EqualScoresKeepTheCandidateFoundFirst) {
    // Both routes use 3 ways and are 5 + 10 + 5 = 20 long, so their scores are equal. Only the
    // order of the joins changes between the two passes, and with it the order in which the routes
    // are found.
    for (bool leftFirst : {true, false}) {
        NetworkBuilder b;
        auto s = b.Way("s", {-5, 0, 0}, {5, 0, 0});
        auto left = b.Way("left", {-5, 0, 0}, {-5, 0, 10});
        auto right = b.Way("right", {5, 0, 0}, {5, 0, 10});
        auto t = b.Way("t", {-5, 0, 10}, {5, 0, 10});
        if (leftFirst) {
            b.Join(s, left, {-5, 0, 0}).Join(s, right, {5, 0, 0});
        } else {
            b.Join(s, right, {5, 0, 0}).Join(s, left, {-5, 0, 0});
        }
        b.Join(left, t, {-5, 0, 10}).Join(right, t, {5, 0, 10});
        TrafficWorld world(std::move(b.network));
        auto route =
            world.traffic->CalculateRoute({0, 0, 0}, {0, 0, 10}, ClientType::Car, 1.0f, {});
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(route->ToString(), leftFirst ? "s,left,t" : "s,right,t");
    }
}

// ---- locating a point ----

TEST(TrafficManagerTest, APointBelongsToTheFirstBoxHoldingItElseToTheNearestWay) {
    // With the width in use here a box reaches 1.5 to each side: a covers z from -1.5 to 1.5 and c
    // from -0.3 to 2.7, so the two overlap between -0.3 and 1.5.
    NetworkBuilder b;
    auto a = b.Way("a", {0, 0, 0}, {10, 0, 0});
    auto c = b.Way("c", {0, 0, 1.2f}, {10, 0, 1.2f});
    auto far = b.Way("far", {0, 0, 30}, {10, 0, 30});
    TrafficWorld world(std::move(b.network));
    TrafficManager& traffic = *world.traffic;
    struct Case {
        const char* name;
        glm::vec3 point;
        const Way* expected;
    };
    // The first row tells the two rules apart: z = 1.0 is nearer to c, but a is listed first and
    // its box holds the point. A small height such as 0.5 already leaves both boxes, and then c
    // wins as the nearest.
    const Case cases[] = {
        {"inside two boxes: the first listed", {5, 0, 1.0f}, a.get()},
        {"inside the second only", {5, 0, 2.6f}, c.get()},
        {"above the ground: the nearest way", {5, 0.5f, 1.0f}, c.get()},
        {"below the ground: the nearest way", {5, -0.01f, 0.2f}, a.get()},
        {"far off: the nearest way", {5, 0, 25}, far.get()},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(traffic.GetBelongedWay(k.point).get(), k.expected) << k.name;
    }
    // Box bounds are inclusive; the box has no height.
    EXPECT_TRUE(traffic.IsPointInWayBounds({10, 0, -1.5f}, *a));
    EXPECT_TRUE(traffic.IsPointInWayBounds({0, 0, 1.5f}, *a));
    EXPECT_FALSE(traffic.IsPointInWayBounds({10.01f, 0, 0}, *a));
    EXPECT_FALSE(traffic.IsPointInWayBounds({-0.01f, 0, 0}, *a));
    // Even 0.001 above the ground is outside, so points on the roads need a height of exactly 0 to
    // be found by box.
    EXPECT_FALSE(traffic.IsPointInWayBounds({5, 0.001f, 0}, *a));
}

TEST(TrafficManagerTest, LocationUsesTheCommonWidthAndTheWaysDirection) {
    NetworkBuilder b;
    // A slanted way shows that the box turns with it: a box along the axes around this way would
    // take in all the points tested below except the last.
    auto diagonal = b.Way("diagonal", {0, 0, 0}, {10, 0, 10});
    diagonal->width = 100.0f;  // the drawn width plays no part
    TrafficWorld world(std::move(b.network));
    TrafficManager& traffic = *world.traffic;
    // Half of 2 gives 1 to each side. The distance from this diagonal is |x - z| / sqrt(2), so 5.7
    // and 4.3 give 0.99.
    traffic.wayWidth = 2.0f;
    EXPECT_TRUE(traffic.IsPointInWayBounds({5.7f, 0, 4.3f}, *diagonal));     // 0.99 to the side
    EXPECT_FALSE(traffic.IsPointInWayBounds({5.8f, 0, 4.2f}, *diagonal));    // 1.13 to the side
    EXPECT_FALSE(traffic.IsPointInWayBounds({-0.5f, 0, -0.5f}, *diagonal));  // before the start
}

TEST(TrafficManagerTest, EqualDistancesKeepTheFirstWay) {
    NetworkBuilder b;
    auto north = b.Way("north", {0, 0, 10}, {10, 0, 10});
    auto south = b.Way("south", {0, 0, -10}, {10, 0, -10});
    TrafficWorld world(std::move(b.network));
    // The point lies 10 from both ways and in neither box, so a later way must be strictly nearer
    // to replace an earlier one.
    EXPECT_EQ(world.traffic->GetBelongedWay({5, 0, 0}).get(), north.get());
}

// ---- queries ----

TEST(TrafficManagerTest, FilterMatchesAWayWithEveryFlagOfOneValue) {
    struct Case {
        RoadType way;
        std::vector<RoadType> filter;
        bool matches;
    };
    // Within one value all flags are required, while between the values of a list one match is
    // enough. None asks for no flags and so matches any way, just as an empty list does.
    const Case cases[] = {
        {RoadType::Enter, {}, true},
        {RoadType::Enter, {RoadType::None}, true},
        {RoadType::Animation, {RoadType::None}, true},
        {RoadType::Enter, {RoadType::Exit}, false},
        {RoadType::Enter, {RoadType::Exit, RoadType::Enter}, true},
        {RoadType::Enter | RoadType::Exit, {RoadType::Gameplay}, false},
        {RoadType::Gameplay, {RoadType::Gameplay}, true},
        {RoadType::Animation | RoadType::Exit, {RoadType::Animation}, true},
    };
    for (const Case& c : cases) {
        Way way({0, 0, 0}, {1, 0, 0}, 1.0f, c.way, ClientType::All);
        EXPECT_EQ(way.MatchesFilter(c.filter), c.matches) << static_cast<int>(c.way);
    }
}

TEST(TrafficManagerTest, ConnectedWaysFollowThePointsOfTheWholeNetwork) {
    NetworkBuilder b;
    auto a = b.Way("a", {0, 0, 0}, {10, 0, 0}, RoadType::Enter);
    auto c = b.Way("c", {10, 0, 0}, {10, 0, 10}, RoadType::Exit);
    auto d = b.Way("d", {0, 0, 0}, {0, 0, 10}, RoadType::Animation);
    // Way a is the second way of the first point and the first way of the other, so both sides of
    // a point must be looked at.
    b.Join(c, a, {10, 0, 0}).Join(a, d, {0, 0, 0});
    // Names a way that is not in the network, to fix what happens with a broken link.
    b.network.intersectionPoints.emplace_back("dangling", a->Id, "no-such-way", glm::vec3(5, 0, 0));
    TrafficWorld world(std::move(b.network));
    std::vector<std::shared_ptr<Way>> connected = world.traffic->GetConnectedWays(*a);
    ASSERT_EQ(connected.size(), 3u);
    EXPECT_EQ(connected[0].get(), c.get());
    EXPECT_EQ(connected[1].get(), d.get());
    // The broken link yields a null entry instead of being skipped, so callers must check the
    // entries before using them.
    EXPECT_EQ(connected[2], nullptr);
    EXPECT_EQ(world.traffic->GetWay(d->Id).get(), d.get());
    EXPECT_EQ(world.traffic->GetWay("no-such-way"), nullptr);
    // The result follows the order of the network, c before d, and takes a way that matches either
    // value.
    auto filtered = world.traffic->GetOnlyFilteredWays({RoadType::Exit, RoadType::Animation});
    ASSERT_EQ(filtered.size(), 2u);
    EXPECT_EQ(filtered[0].get(), c.get());
    EXPECT_EQ(filtered[1].get(), d.get());
}

/* A grid of n x n crossings 10 apart with a way between neighbours: many routes between
   most pairs of ways, some crossing the obstacle across the middle. */
RoadNetwork GridRoads(int n) {
    NetworkBuilder b;
    // Collects, for each crossing, the ways that meet there; the crossing (i, j) has the index i *
    // n + j.
    std::vector<std::vector<std::shared_ptr<Way>>> at(static_cast<size_t>(n * n));
    auto node = [n](int i, int j) { return static_cast<size_t>(i * n + j); };
    auto p = [](int i, int j) { return glm::vec3(10.0f * i, 0.0f, 10.0f * j); };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i + 1 < n) {
                // An h way runs along x and a v way along z. The names stay distinct as long as
                // the indices have one digit.
                auto w = b.Way("h" + std::to_string(i) + std::to_string(j), p(i, j), p(i + 1, j));
                at[node(i, j)].push_back(w);
                at[node(i + 1, j)].push_back(w);
            }
            if (j + 1 < n) {
                auto w = b.Way("v" + std::to_string(i) + std::to_string(j), p(i, j), p(i, j + 1));
                at[node(i, j)].push_back(w);
                at[node(i, j + 1)].push_back(w);
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const auto& ways = at[node(i, j)];
            for (size_t x = 0; x < ways.size(); ++x) {
                // Starting y at x + 1 joins each pair once; joining it twice would double the
                // routes through it. For n = 3 the centre has 4 ways and so 6 points.
                for (size_t y = x + 1; y < ways.size(); ++y) {
                    b.Join(ways[x], ways[y], p(i, j));
                }
            }
        }
    }
    // Crosses the way v11, which runs along x = 10 from z = 10 to 20, at z = 13.
    b.Obstacle({5, 0, 12}, {15, 0, 14});
    // A member of a local object is not moved on return by itself, so without std::move the
    // network would be copied.
    return std::move(b.network);
}

TEST(TrafficManagerTest, KeptCandidateListsGiveTheSameRoutesAsFreshSearches) {
    struct Net {
        // make is called once per world, so the two worlds share no ways and cannot affect each
        // other.
        const char* name;
        std::function<RoadNetwork()> make;
        glm::vec4 area;  // minX, minZ, maxX, maxZ of the random points
        int calls;
    };
    const Net nets[] = {
        {"fixture lot", [] { return test::FixtureRoads(); }, {-12, -20, 20, 60}, 300},
        {"grid", [] { return GridRoads(3); }, {-2, -2, 22, 22}, 80},
    };
    const std::vector<std::vector<RoadType>> filters = {{},
                                                        {RoadType::Enter},
                                                        {RoadType::Exit},
                                                        {RoadType::None},
                                                        {RoadType::Animation},
                                                        {RoadType::Gameplay},
                                                        {RoadType::Enter, RoadType::Exit}};
    for (const Net& net : nets) {
        TrafficWorld cached(net.make());
        TrafficWorld fresh(net.make());
        fresh.traffic->SetRouteCacheEnabled(false);
        // A fixed seed gives the same points, filters and lengths in each run, so a failing call
        // number can be repeated.
        platform::Random random(7);
        int routes = 0;
        for (int i = 0; i < net.calls; ++i) {
            // The area holds its values as minX, minZ, maxX, maxZ, so x pairs with z and y pairs
            // with w.
            glm::vec3 src(random.Range(net.area.x, net.area.z), 0.0f,
                          random.Range(net.area.y, net.area.w));
            glm::vec3 dst(random.Range(net.area.x, net.area.z), 0.0f,
                          random.Range(net.area.y, net.area.w));
            const auto& filter = filters[static_cast<size_t>(i) % filters.size()];
            // The length changes from call to call. A kept list whose corners were already cut for
            // an earlier vehicle would therefore give a different route.
            float length = random.Range(0.5f, 4.0f);
            auto a = cached.traffic->CalculateRoute(src, dst, ClientType::Car, length, filter);
            auto b = fresh.traffic->CalculateRoute(src, dst, ClientType::Car, length, filter);
            ASSERT_EQ(a == nullptr, b == nullptr) << net.name << " " << i;
            if (a) {
                ++routes;
                EXPECT_EQ(Describe(*a), Describe(*b)) << net.name << " " << i;
            }
        }
        // Two nulls also count as equal, so enough calls must have found a route: more than 100 of
        // 300 on the lot and more than 26 of 80 on the grid.
        EXPECT_GT(routes, net.calls / 3) << net.name;
        // Shows that one world really kept its searches and the other kept none; otherwise both
        // would have run the same code path and the comparison would prove nothing.
        EXPECT_GT(cached.traffic->CachedSearchCount(), 10u) << net.name;
        EXPECT_EQ(fresh.traffic->CachedSearchCount(), 0u) << net.name;
    }
    // The grid really offers choices: 252 simple routes from the first way to the last one
    // (counted by hand with a separate enumeration).
    RoadNetwork grid = GridRoads(3);
    PathFinder finder;
    EXPECT_EQ(
        finder.GetAllRoutes(grid.ways, grid.intersectionPoints, grid.ways.front(), grid.ways.back())
            .size(),
        252u);
}

TEST(TrafficManagerTest, RoutesKeepTheirWaysAfterTheNetworkIsReplaced) {
    TrafficWorld world(test::FixtureRoads());
    auto route = world.traffic->CalculateRoute({11.5f, 0, -14}, {3.5f, 0, 1.5f}, ClientType::Car,
                                               2.0f, {RoadType::Enter});
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->ToString(), "road_in,entrance");
    // Replacing the network must also drop the kept candidate lists, since they were made from the
    // old ways.
    world.traffic->SetNetwork(RoadNetwork{});
    EXPECT_EQ(world.traffic->CachedSearchCount(), 0u);
    // BelongedWay is a plain pointer and the test holds no way itself, so the route has to keep
    // its ways alive. Otherwise this would read freed memory.
    EXPECT_EQ(route->path.back()->BelongedWay->m_name, "entrance");
}

}  // namespace
}  // namespace carlot::traffic
