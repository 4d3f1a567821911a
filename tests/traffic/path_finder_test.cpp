/*
 * Searches a small network of ways for routes and compares them, in order, with lists worked out
 * by hand. A test builds the square, hands its ways and intersection points to a PathFinder, and
 * turns the routes it gets back into comma-separated way names. The order of the intersection
 * points decides which route is found first, so the order of the Join calls in the fixture is part
 * of the expected results.
 */
#include "traffic/path_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture_roads.h"
#include "traffic/way.h"

namespace carlot::traffic {
namespace {

using test::NetworkBuilder;

// Keeps order and repeats, so comparing the lists also checks discovery order and duplicate
// routes.
std::vector<std::string> Names(const std::vector<Route>& routes) {
    std::vector<std::string> out;
    for (const Route& r : routes) {
        out.push_back(r.ToString());
    }
    return out;
}

// A square of four ways with a tail: a-b-c-d-a plus e hanging off c.
struct Square {
    // Must stay the first member: the ways below are created through it, and members are
    // initialised in declaration order.
    NetworkBuilder b;
    std::shared_ptr<Way> a = b.Way("a", {0, 0, 0}, {10, 0, 0});
    std::shared_ptr<Way> bw = b.Way("b", {10, 0, 0}, {10, 0, 10});
    std::shared_ptr<Way> c = b.Way("c", {10, 0, 10}, {0, 0, 10});
    std::shared_ptr<Way> d = b.Way("d", {0, 0, 10}, {0, 0, 0});
    std::shared_ptr<Way> e = b.Way("e", {10, 0, 10}, {20, 0, 10});
    Square() {
        // The points end up as a/b, b/c, c/d, d/a, c/e. Way e also touches the end of b, but no
        // point joins the two, so b leads to e only through c.
        b.Join(a, bw, {10, 0, 0}).Join(bw, c, {10, 0, 10}).Join(c, d, {0, 0, 10});
        b.Join(d, a, {0, 0, 0}).Join(c, e, {10, 0, 10});
    }
};

TEST(PathFinderTest, FindsEverySimpleRouteInDiscoveryOrder) {
    Square s;
    PathFinder finder;
    const auto& routes =
        finder.GetAllRoutes(s.b.network.ways, s.b.network.intersectionPoints, s.a, s.e);
    // Neighbours of a in point order: b (a/b point), then d (d/a point).
    EXPECT_EQ(Names(routes), (std::vector<std::string>{"a,b,c,e", "a,d,c,e"}));
    // The result refers to the finder's own list, so the next search on the same finder overwrites
    // it.
    EXPECT_EQ(&routes, &finder.allRoutes);
}

TEST(PathFinderTest, StartEqualToEndGivesTheSingleWay) {
    Square s;
    PathFinder finder;
    const auto& routes =
        finder.GetAllRoutes(s.b.network.ways, s.b.network.intersectionPoints, s.c, s.c);
    EXPECT_EQ(Names(routes), (std::vector<std::string>{"c"}));
}

TEST(PathFinderTest, UnconnectedWaysGiveNoRoute) {
    Square s;
    // No intersection point names this way, so it cannot be reached from the square.
    auto island = s.b.Way("island", {50, 0, 50}, {60, 0, 50});
    PathFinder finder;
    EXPECT_TRUE(
        finder.GetAllRoutes(s.b.network.ways, s.b.network.intersectionPoints, s.a, island).empty());
}

TEST(PathFinderTest, OnlyPointsBetweenAllowedWaysAreUsed) {
    Square s;
    // Without b the only way round is through d; the a/b and b/c points drop out.
    std::vector<std::shared_ptr<Way>> allowed = {s.a, s.c, s.d, s.e};
    PathFinder finder;
    const auto& routes = finder.GetAllRoutes(allowed, s.b.network.intersectionPoints, s.a, s.e);
    EXPECT_EQ(Names(routes), (std::vector<std::string>{"a,d,c,e"}));
    // The finder keeps the points whose two ways are both allowed, in their original order.
    ASSERT_EQ(finder._intersectionPoints.size(), 3u);
    EXPECT_EQ(finder._intersectionPoints[0].name, "c/d");
    EXPECT_EQ(finder._intersectionPoints[1].name, "d/a");
    EXPECT_EQ(finder._intersectionPoints[2].name, "c/e");
}

TEST(PathFinderTest, TwoPointsJoiningTheSamePairFindEveryRouteThroughItTwice) {
    Square s;
    s.b.Join(s.a, s.bw, {9, 0, 0});  // a second a/b point
    PathFinder finder;
    const auto& routes =
        finder.GetAllRoutes(s.b.network.ways, s.b.network.intersectionPoints, s.a, s.e);
    // The extra a/b point is last in the list, so its copy of the route comes after the one
    // through d. Repeats are not removed.
    EXPECT_EQ(Names(routes), (std::vector<std::string>{"a,b,c,e", "a,d,c,e", "a,b,c,e"}));
}

TEST(PathFinderTest, EachSearchReplacesTheLastOne) {
    Square s;
    PathFinder finder;
    finder.GetAllRoutes(s.b.network.ways, s.b.network.intersectionPoints, s.a, s.e);
    const auto& second =
        finder.GetAllRoutes(s.b.network.ways, s.b.network.intersectionPoints, s.e, s.d);
    // c meets b (b/c point) before d (c/d point).
    EXPECT_EQ(Names(second), (std::vector<std::string>{"e,c,b,a,d", "e,c,d"}));
}

}  // namespace
}  // namespace carlot::traffic
