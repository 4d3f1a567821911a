#include "traffic/route.h"

#include <gtest/gtest.h>

#include <set>

#include "parking/vehicle.h"
#include "support/fixture_roads.h"
#include "traffic/way.h"

namespace carlot::traffic {
namespace {

using test::NetworkBuilder;
using test::TrafficWorld;

class GiveWayTest : public ::testing::Test {
protected:
    TrafficWorld world{RoadNetwork{}};
    // v stands at the origin heading +z.
    parking::Vehicle* v = world.AddVehicle({0, 0, 0}, 0.0f, "v");
};

TEST_F(GiveWayTest, DistanceAndDirectionDecideWhetherTheOtherCounts) {
    struct Case {
        const char* name;
        glm::vec3 other;
        float otherYaw;  // 0: heading away from v (v follows it)
        CarState expected;
    };
    const Case cases[] = {
        {"on top of v", {0, 0, 0.05f}, 0, CarState::Forward},
        {"close ahead: back off", {0, 0, 1.0f}, 0, CarState::Back},
        {"1.65 ahead: still back off", {0, 0, 1.65f}, 0, CarState::Back},
        {"1.7 ahead: wait", {0, 0, 1.7f}, 0, CarState::WaitingForTraffic},
        {"3 ahead: wait", {0, 0, 2.99f}, 0, CarState::WaitingForTraffic},
        {"beyond sight", {0, 0, 3.01f}, 0, CarState::Forward},
        {"behind", {0, 0, -1.0f}, 0, CarState::Forward},
        {"44 degrees off",
         {std::sin(glm::radians(44.0f)) * 2, 0, std::cos(glm::radians(44.0f)) * 2},
         0,
         CarState::WaitingForTraffic},
        {"46 degrees off",
         {std::sin(glm::radians(46.0f)) * 2, 0, std::cos(glm::radians(46.0f)) * 2},
         0,
         CarState::Forward},
        {"to the side", {2, 0, 0}, 0, CarState::Forward},
    };
    for (const Case& c : cases) {
        TrafficWorld w{RoadNetwork{}};
        parking::Vehicle* self = w.AddVehicle({0, 0, 0}, 0.0f, "self");
        parking::Vehicle* other = w.AddVehicle(c.other, c.otherYaw, "other");
        other->Priority = 10;  // a following car yields whatever the priorities
        self->Priority = 20;
        EXPECT_EQ(DecideAgainst(*self, *other), c.expected) << c.name;
    }
}

TEST_F(GiveWayTest, FacingCarsYieldByPriority) {
    parking::Vehicle* o = world.AddVehicle({0, 0, 2.0f}, 180.0f, "o");  // faces v
    v->Priority = 1;
    o->Priority = 2;
    EXPECT_EQ(DecideAgainst(*v, *o), CarState::WaitingForTraffic);
    EXPECT_EQ(o->Priority, 2);
    v->Priority = 3;
    EXPECT_EQ(DecideAgainst(*v, *o), CarState::Forward);
    // A car crossing v's path (heading +x, from v's left) also goes by priority.
    o->GetGameObject().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    o->GetGameObject().SetPosition({-0.5f, 0, 1.0f});
    EXPECT_EQ(DecideAgainst(*v, *o), CarState::Forward);
    v->Priority = 0;
    EXPECT_EQ(DecideAgainst(*v, *o), CarState::Back);
}

TEST_F(GiveWayTest, EqualPrioritiesMakeTheCheckingCarYieldAndRaiseTheOther) {
    std::set<int> raised;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        TrafficWorld w{RoadNetwork{}, seed};
        parking::Vehicle* self = w.AddVehicle({0, 0, 0}, 0.0f, "self");
        parking::Vehicle* other = w.AddVehicle({0, 0, 2.5f}, 180.0f, "other");
        self->Priority = 4;
        other->Priority = 4;
        EXPECT_EQ(DecideAgainst(*self, *other), CarState::WaitingForTraffic);
        EXPECT_EQ(self->Priority, 4);
        raised.insert(other->Priority);
    }
    EXPECT_EQ(raised, (std::set<int>{4, 5, 6}));
}

TEST_F(GiveWayTest, LongerSightWaitsFartherAndBacksOffFarther) {
    v->visibilityDistance = 5.0f;
    parking::Vehicle* o = world.AddVehicle({0, 0, 3.6f}, 0.0f, "o");
    EXPECT_EQ(DecideAgainst(*v, *o), CarState::Back);  // 3.6 <= 5 - 1.35
    o->GetGameObject().SetPosition({0, 0, 3.7f});
    EXPECT_EQ(DecideAgainst(*v, *o), CarState::WaitingForTraffic);
}

// Route a (x 0..10) then c (up from x=10). Who is looked at: the vehicles on the route's ways,
// then those on the way a curve leaves.
struct TwoWays {
    NetworkBuilder b;
    std::shared_ptr<Way> a = b.Way("a", {0, 0, 0}, {10, 0, 0});
    std::shared_ptr<Way> c = b.Way("c", {10, 0, 0}, {10, 0, 10});
    std::shared_ptr<Way> side = b.Way("side", {0, 0, 5}, {10, 0, 5});
    TwoWays() { b.Join(a, c, {10, 0, 0}); }
};

TEST_F(GiveWayTest, CheckTrafficLooksAtTheRoutesWaysAndTheWaysItsCurvesLeave) {
    TwoWays n;
    Route route({n.c});  // only c among its ways
    auto curve = std::make_unique<TurningWay>(n.c.get());
    curve->StartWay = n.side.get();
    route.path.push_back(
        std::make_unique<StraightWay>(glm::vec3(10, 0, 10), glm::vec3(10, 0, 0), n.c.get()));
    route.path.push_back(std::move(curve));

    parking::Vehicle* ahead = world.AddVehicle({0, 0, 2.0f}, 0.0f, "ahead");
    EXPECT_EQ(route.CheckTraffic(*v), CarState::Forward);  // on no listed way
    n.a->AddVehicle(ahead);
    EXPECT_EQ(route.CheckTraffic(*v), CarState::Forward);  // a is not a way of this route
    n.side->AddVehicle(ahead);
    EXPECT_EQ(route.CheckTraffic(*v), CarState::WaitingForTraffic);  // the curve leaves side
    n.side->RemoveVehicle(ahead);
    n.c->AddVehicle(v);  // itself is skipped
    EXPECT_EQ(route.CheckTraffic(*v), CarState::Forward);
    parking::Vehicle* close = world.AddVehicle({0, 0, 1.0f}, 0.0f, "close");
    parking::Vehicle* far = world.AddVehicle({0, 0, 2.5f}, 0.0f, "far");
    n.c->AddVehicle(far);
    n.c->AddVehicle(close);
    EXPECT_EQ(route.CheckTraffic(*v), CarState::WaitingForTraffic);  // the first stop found
}

TEST_F(GiveWayTest, DestroyedVehiclesDropOutOfTheWayLists) {
    TwoWays n;
    parking::Vehicle* gone = world.AddVehicle({0, 0, 2.0f}, 0.0f, "gone");
    n.a->AddVehicle(gone);
    n.a->AddVehicle(gone);  // once only
    ASSERT_EQ(n.a->Vehicles->size(), 1u);
    world.scene.Destroy(&gone->GetGameObject());
    world.Steps(1);
    Route route({n.a});
    EXPECT_EQ(route.CheckTraffic(*v), CarState::Forward);
    EXPECT_FALSE(n.a->HasVehicle(gone));
}

}  // namespace
}  // namespace carlot::traffic
