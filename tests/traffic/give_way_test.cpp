#include "traffic/route.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "parking/vehicle.h"
#include "support/fixture_roads.h"
#include "traffic/way.h"
#include "traffic/way_occupancy.h"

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

/* The rule as it reads: every vehicle listed on the route's ways, in route and list order, then
   those on the ways its curves leave; the first that stops the vehicle decides. */
CarState LookAtEveryListedVehicle(const Route& route, RoadUser& self) {
    auto look = [&self](const Way* way, CarState& result) {
        if (way == nullptr || !way->Vehicles) {
            return false;
        }
        for (const auto& handle : *way->Vehicles) {
            RoadUser* other = handle.Get();
            if (other == nullptr || other == &self) {
                continue;
            }
            result = DecideAgainst(self, *other);
            if (result != CarState::Forward) {
                return true;
            }
        }
        return false;
    };
    CarState result = CarState::Forward;
    for (const auto& way : route.ways) {
        if (look(way.get(), result)) {
            return result;
        }
    }
    for (const auto& piece : route.path) {
        if (auto* curve = dynamic_cast<const TurningWay*>(piece.get())) {
            if (look(curve->StartWay, result)) {
                return result;
            }
        }
    }
    return CarState::Forward;
}

/* A crowded corner: cars close together on five ways, a route over three of them whose curves
   also leave a fourth, listings and poses shuffled by a seeded draw. Two copies built from the
   same seed play the same moves. */
struct CrowdedCorner {
    static constexpr int kCars = 24;

    explicit CrowdedCorner(uint64_t seed) : world(RoadNetwork{}, seed), draw(seed * 7919 + 1) {
        for (int i = 0; i < 5; ++i) {
            ways.push_back(b.Way("w" + std::to_string(i), {0, 0, 0}, {10, 0, 0}));
        }
        Lay(route);
        for (int i = 0; i < kCars; ++i) {
            cars.push_back(world.AddVehicle({0, 0, 0}, 0.0f, "car" + std::to_string(i)));
            routes.push_back(std::make_unique<Route>(std::vector<std::shared_ptr<Way>>{}));
            Lay(*routes.back());
        }
        for (int i = 0; i < kCars * 2; ++i) {
            Shuffle();
        }
    }

    /* The corner's route: over three of the ways, with curves leaving a fourth. */
    void Lay(Route& over) const {
        over.ways = {ways[0], ways[1], ways[2]};
        over.path.push_back(
            std::make_unique<StraightWay>(glm::vec3(5, 0, 0), glm::vec3(0, 0, 0), ways[0].get()));
        for (int curveLeaves : {3, 1, 4}) {
            auto curve = std::make_unique<TurningWay>(ways[1].get());
            curve->StartWay = ways[static_cast<size_t>(curveLeaves)].get();
            over.path.push_back(std::move(curve));
        }
    }

    /* One change: a car moves or turns (now and then far off, beyond any grid, or nowhere at
       all), is listed on or taken off a way, gets another right of way, or the object all cars
       stand under moves. */
    void Shuffle() {
        parking::Vehicle* car = cars[static_cast<size_t>(draw.Range(0, kCars))];
        platform::GameObject& body = car->GetGameObject();
        Way& way = *ways[static_cast<size_t>(draw.Range(0, 5))];
        switch (draw.Range(0, 9)) {
            case 0:
            case 1:  // within a few metres of the others, now and then right on top of one
                body.SetPosition({draw.Range(-4.0f, 4.0f), 0, draw.Range(-4.0f, 4.0f)});
                break;
            case 2:
                body.SetRotation(
                    glm::angleAxis(glm::radians(draw.Range(0.0f, 360.0f)), glm::vec3(0, 1, 0)));
                break;
            case 3:
                way.AddVehicle(car);
                break;
            case 4:
                way.RemoveVehicle(car);
                break;
            case 5:
                car->Priority = draw.Range(0, 3);
                break;
            case 6:
                body.SetPosition(draw.Range(0, 4) == 0
                                     ? glm::vec3(draw.Range(-5000.0f, 5000.0f), 0, 0)
                                     : glm::vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
                break;
            case 7:
                body.SetPosition({draw.Range(-4, 5) * 1.0f, 0, draw.Range(-4, 5) * 1.0f});
                break;
            default:
                world.run->SetLocalPosition({draw.Range(-1.0f, 1.0f), 0, draw.Range(-1.0f, 1.0f)});
                break;
        }
    }

    NetworkBuilder b;
    std::vector<std::shared_ptr<Way>> ways;
    TrafficWorld world;
    platform::Random draw;
    Route route{{}};
    std::vector<parking::Vehicle*> cars;
    // Each car's own copy of the route, as a driving car has: it keeps the car's last look.
    std::vector<std::unique_ptr<Route>> routes;
};

/* Every car of the corner looks once in turn, in `quick` through the game's look (on the shared
   route, or on each car's own route that keeps its last look) and in `walk` by looking at every
   listed vehicle: the same answers, and the same priorities raised; counts the stops and the
   priorities raised. */
void LookInTurn(CrowdedCorner& quick, CrowdedCorner& walk, bool ownRoutes, int& stops, int& ties) {
    for (int i = 0; i < CrowdedCorner::kCars; ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        const size_t at = static_cast<size_t>(i);
        std::vector<int> before;
        for (const parking::Vehicle* car : walk.cars) {
            before.push_back(car->Priority);
        }
        Route& walkRoute = ownRoutes ? *walk.routes[at] : walk.route;
        Route& quickRoute = ownRoutes ? *quick.routes[at] : quick.route;
        CarState expected = LookAtEveryListedVehicle(walkRoute, *walk.cars[at]);
        ASSERT_EQ(quickRoute.CheckTraffic(*quick.cars[at]), expected);
        stops += expected != CarState::Forward ? 1 : 0;
        for (size_t j = 0; j < walk.cars.size(); ++j) {
            ASSERT_EQ(quick.cars[j]->Priority, walk.cars[j]->Priority) << "car " << j;
            ties += walk.cars[j]->Priority != before[j] ? 1 : 0;
        }
    }
}

TEST(GiveWayLookTest, LooksOnlyWithinSightYetDecidesTiesAndDrawsAsTheWholeWalk) {
    int stops = 0;
    int ties = 0;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        CrowdedCorner quick(seed);
        CrowdedCorner walk(seed);
        for (int round = 0; round < 60; ++round) {
            LookInTurn(quick, walk, false, stops, ties);
            ASSERT_FALSE(::testing::Test::HasFatalFailure())
                << "seed " << seed << " round " << round;
            quick.Shuffle();
            walk.Shuffle();
        }
        // Every tie drew from the game's random numbers at the same point.
        EXPECT_EQ(quick.world.scene.GetRandom().Next(), walk.world.scene.GetRandom().Next());
    }
    // The corner is crowded enough for the rule to stop cars and break ties often.
    EXPECT_GT(stops, 1000);
    EXPECT_GT(ties, 100);
}

/* Each car drives its own route, which keeps its last look, and now and then nothing changes
   between two rounds of looks: a look kept from the round before must decide, raise priorities
   and draw exactly as the whole walk does. */
TEST(GiveWayLookTest, KeptLooksDecideTiesAndDrawsAsTheWholeWalk) {
    int stops = 0;
    int ties = 0;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        CrowdedCorner quick(seed);
        CrowdedCorner walk(seed);
        for (int round = 0; round < 80; ++round) {
            LookInTurn(quick, walk, true, stops, ties);
            ASSERT_FALSE(::testing::Test::HasFatalFailure())
                << "seed " << seed << " round " << round;
            // None, one or a few changes before the next round.
            const int changes = walk.draw.Range(0, 4);
            ASSERT_EQ(quick.draw.Range(0, 4), changes);
            for (int c = 0; c < changes; ++c) {
                quick.Shuffle();
                walk.Shuffle();
            }
        }
        EXPECT_EQ(quick.world.scene.GetRandom().Next(), walk.world.scene.GetRandom().Next());
    }
    EXPECT_GT(stops, 1000);
    EXPECT_GT(ties, 100);
}

/* One vehicle's look with the look it keeps: after one change, the same look again gives what a
   fresh look gives, and it is answered from the kept look only when the change could not alter
   it. */
TEST(GiveWayLookTest, AKeptLookIsUsedAgainOnlyWhileNothingInItsCellsChanged) {
    struct Lot {
        TrafficWorld world{RoadNetwork{}};
        NetworkBuilder b;
        std::shared_ptr<Way> lane = b.Way("lane", {0, 0, 0}, {0, 0, 10});
        std::shared_ptr<Way> other = b.Way("other", {0, 0, 0}, {10, 0, 0});
        parking::Vehicle* self = world.AddVehicle({0, 0, 0}, 0.0f, "self");
        parking::Vehicle* ahead = world.AddVehicle({0, 0, 2}, 0.0f, "ahead");
        parking::Vehicle* beside = world.AddVehicle({0.8f, 0, 1.5f}, 0.0f, "beside");
        parking::Vehicle* far = world.AddVehicle({40, 0, 40}, 0.0f, "far");
        WayOccupancy& occupancy = WayOccupancy::Of(world.scene);
        Lot() {
            for (parking::Vehicle* car : {self, ahead, beside, far}) {
                lane->AddVehicle(car);
            }
        }
        WayOccupancy::Sight SightOf(const parking::Vehicle& car) const {
            const platform::GameObject& body = car.GetGameObject();
            return {body.GetPosition(), body.Forward(), 3.0f, 0.1f, 45.0f};
        }
    };
    /* What a look found: each vehicle with the ways it is listed on, in the order found. */
    using Found = std::vector<std::pair<const RoadUser*, std::vector<const Way*>>>;
    auto found = [](const std::vector<WayOccupancy::Nearby>& out) {
        Found list;
        for (const WayOccupancy::Nearby& near : out) {
            std::vector<const Way*> listedOn;
            for (const WayOccupancy::Listing& listing : *near.listings) {
                listedOn.push_back(listing.way);
            }
            list.emplace_back(near.vehicle, listedOn);
        }
        return list;
    };
    struct Case {
        const char* name;
        std::function<void(Lot&)> change;
        // Whether the kept look answers; either, when that is up to the occupancy.
        std::optional<bool> kept;
        // The change leaves the vehicles found as before the change.
        bool sameFound;
    };
    const Case cases[] = {
        {"nothing", [](Lot&) {}, true, true},
        {"a far vehicle moves",
         [](Lot& l) {
             l.far->GetGameObject().SetPosition({41, 0, 40});
         },
         true, true},
        {"a far vehicle is listed on another way", [](Lot& l) { l.other->AddVehicle(l.far); }, true,
         true},
        {"a vehicle turns where it stands",
         [](Lot& l) {
             l.ahead->GetGameObject().SetRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
         },
         true, true},
        {"the vehicle ahead moves a little",
         [](Lot& l) {
             l.ahead->GetGameObject().SetPosition({0, 0, 2.2f});
         },
         false, true},
        {"the vehicle ahead moves out of sight",
         [](Lot& l) {
             l.ahead->GetGameObject().SetPosition({0, 0, 3.5f});
         },
         false, false},
        {"the vehicle ahead drives far off",
         [](Lot& l) {
             l.ahead->GetGameObject().SetPosition({20, 0, 20});
         },
         false, false},
        {"a far vehicle drives into sight",
         [](Lot& l) {
             l.far->GetGameObject().SetPosition({0, 0, 1});
         },
         false, false},
        {"the vehicle ahead is listed on another way too",
         [](Lot& l) { l.other->AddVehicle(l.ahead); }, false, false},
        {"the vehicle ahead is taken off its way", [](Lot& l) { l.lane->RemoveVehicle(l.ahead); },
         false, false},
        {"a new vehicle is listed far off",
         [](Lot& l) {
             l.other->AddVehicle(l.world.AddVehicle({30, 0, 30}, 0.0f, "new"));
         },
         std::nullopt, true},
        {"a new vehicle is listed in sight",
         [](Lot& l) {
             l.lane->AddVehicle(l.world.AddVehicle({-0.5f, 0, 1}, 0.0f, "new"));
         },
         false, false},
        {"the vehicle ahead is destroyed",
         [](Lot& l) {
             l.world.scene.Destroy(&l.ahead->GetGameObject());
             l.world.Steps(1);
         },
         false, false},
        {"everything they stand under moves",
         [](Lot& l) {
             l.world.run->SetLocalPosition({0.25f, 0, 0});
         },
         false, true},
        {"a vehicle leaves for far beyond the grid",
         [](Lot& l) {
             l.far->GetGameObject().SetPosition({1e7f, 0, 0});
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lot lot;
        WayOccupancy::Look look;
        std::vector<WayOccupancy::Nearby> out;
        EXPECT_FALSE(lot.occupancy.FindInSight(lot.SightOf(*lot.self), lot.self, out, look));
        const Found first = found(out);
        ASSERT_EQ(first.size(), 2u);  // ahead and beside
        c.change(lot);
        const bool kept = lot.occupancy.FindInSight(lot.SightOf(*lot.self), lot.self, out, look);
        if (c.kept.has_value()) {
            EXPECT_EQ(kept, *c.kept);
        }
        std::vector<WayOccupancy::Nearby> fresh;
        lot.occupancy.FindInSight(lot.SightOf(*lot.self), lot.self, fresh);
        EXPECT_EQ(found(out), found(fresh));
        EXPECT_EQ(found(out) == first, c.sameFound);
        // Kept again while nothing more changes.
        EXPECT_TRUE(lot.occupancy.FindInSight(lot.SightOf(*lot.self), lot.self, out, look));
        EXPECT_EQ(found(out), found(fresh));
    }
    // Another vehicle's look, or another sight, is a look of its own.
    Lot lot;
    WayOccupancy::Look look;
    std::vector<WayOccupancy::Nearby> out;
    lot.occupancy.FindInSight(lot.SightOf(*lot.self), lot.self, out, look);
    EXPECT_FALSE(lot.occupancy.FindInSight(lot.SightOf(*lot.self), lot.ahead, out, look));
    WayOccupancy::Sight longer = lot.SightOf(*lot.self);
    longer.reach = 4.0f;
    EXPECT_FALSE(lot.occupancy.FindInSight(longer, lot.ahead, out, look));
    look.Forget();
    EXPECT_FALSE(lot.occupancy.FindInSight(longer, lot.ahead, out, look));
}

}  // namespace
}  // namespace carlot::traffic
