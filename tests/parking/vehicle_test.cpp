/*
 * Drives vehicles over small hand-built road networks in steps of 0.02 s and checks position,
 * state, way membership, callbacks and the components that react to state. A vehicle has two
 * states: a pending one, set by SetDestination, CacheState or the traffic rules, and an applied
 * one that takes over the pending value at the next step, so many tests run one more step before
 * reading State(). Ways list the vehicles on them, and a car ahead counts as traffic through that
 * list. Later tests put models and components under the vehicle and watch their reactions.
 */
#include "parking/vehicle.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "game/vehicle_templates.h"
#include "parking/car_juice_animation_controller.h"
#include "parking/vehicle_animation_controller.h"
#include "parking/vehicle_exhaust_controller.h"
#include "parking/vehicle_vfx_controller.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/particles.h"
#include "support/fixture_roads.h"
#include "traffic/route.h"
#include "traffic/way.h"
#include "vehicle_looks/car_part_controller.h"
#include "vehicle_looks/vehicle_config.h"
#include "vehicle_looks/vehicle_part.h"
#include "vehicle_looks/vehicle_part_locator.h"
#include "vehicle_looks/vfx_base.h"

namespace carlot::parking {
namespace {

using test::NetworkBuilder;
using test::TrafficWorld;

/* Counts calls of a completion callback. */
struct Calls {
    int count = 0;
    std::function<void()> Callback() {
        // The lambda keeps a pointer to this counter, so the counter must stay at the same address
        // for as long as the vehicle may call it.
        return [this]() { ++count; };
    }
};

/* Records every state change a vehicle reports. */
struct StateLog : platform::Object {
    std::vector<std::pair<CarState, CarState>> changes;
    void Watch(Vehicle& v) {
        v.OnStateChanged.Add(this, [this](CarState a, CarState b) { changes.emplace_back(a, b); });
    }
};

// A straight road along +x with a branch going up at x = 10.
struct Road {
    // Members initialise in declaration order: the builder has to come first because both ways are
    // made from it.
    NetworkBuilder b;
    std::shared_ptr<traffic::Way> a = b.Way("a", {0, 0, 0}, {20, 0, 0});
    std::shared_ptr<traffic::Way> up = b.Way("up", {10, 0, 0}, {10, 0, 20});
    Road() { b.Join(a, up, {10, 0, 0}); }
};

class VehicleTest : public ::testing::Test {
protected:
    // The order matters: the world takes the network out of the road's builder, so the road must
    // be built first. The ways stay owned by the road's shared pointers, and the raw pointers
    // below borrow from those.
    Road road;
    TrafficWorld world{std::move(road.b.network)};
    traffic::Way* a = road.a.get();
    traffic::Way* up = road.up.get();
};

TEST_F(VehicleTest, ARouteOfOnePieceEndsAtTheFirstFinishedMove) {
    Vehicle* car = world.AddVehicle({0, 0, 0}, 90.0f);
    Calls arrived;
    car->SetDestination({1, 0, 0}, arrived.Callback(), CarState::InQueue, true, {});
    ASSERT_NE(car->Route(), nullptr);
    ASSERT_EQ(car->Route()->path.size(), 1u);
    // SetDestination has only set the pending state at this point; Forward is applied by the first
    // step.
    EXPECT_EQ(car->PendingState(), CarState::Forward);
    // 1 m at 0.1 m per step: the tenth move finishes the piece.
    world.Steps(9);
    EXPECT_EQ(arrived.count, 0);
    EXPECT_EQ(car->State(), CarState::Forward);
    world.Steps(1);
    EXPECT_EQ(arrived.count, 1);
    EXPECT_EQ(car->RouteIndex(), 0);
    EXPECT_EQ(car->PendingState(), CarState::InQueue);
    EXPECT_EQ(car->State(), CarState::Forward);  // applied at the next step
    world.Steps(1);
    EXPECT_EQ(car->State(), CarState::InQueue);
    // The move that finishes the piece does not shift the car: nine moves of 0.1 m leave it at
    // 0.9, one step short of the target at 1.
    EXPECT_NEAR(car->GetGameObject().GetPosition().x, 0.9f, 1e-4f);
    world.Steps(20);
    EXPECT_EQ(arrived.count, 1);
    EXPECT_NEAR(car->GetGameObject().GetPosition().x, 0.9f, 1e-4f);  // standing
}

TEST_F(VehicleTest, DrivesAroundACornerAndMovesBetweenTheWaysLists) {
    Vehicle* car = world.AddVehicle({2, 0, 0}, 90.0f);
    Calls arrived;
    car->SetDestination({10, 0, 8}, arrived.Callback(), CarState::Idle, true, {});
    ASSERT_EQ(car->Route()->ToString(), "a,up");
    EXPECT_TRUE(a->HasVehicle(car));
    EXPECT_FALSE(up->HasVehicle(car));
    // About 8 m along one way and 8 m up the other take some 160 steps at 0.1 m each, so 1000 is a
    // wide limit.
    int steps = world.StepUntil([&] { return arrived.count == 1; }, 1000);
    ASSERT_GT(steps, 0);
    EXPECT_FALSE(a->HasVehicle(car));
    EXPECT_TRUE(up->HasVehicle(car));  // it stands on the last way of its route
    glm::vec3 end = car->GetGameObject().GetPosition();
    EXPECT_LT(glm::length(end - glm::vec3(10, 0, 8)), 0.11f);
    glm::vec3 forward = car->GetGameObject().Forward();
    EXPECT_GT(forward.z, 0.99f);  // heading up the branch
    world.scene.Destroy(&car->GetGameObject());
    world.Steps(1);
    EXPECT_TRUE(up->Vehicles->empty());  // a destroyed vehicle leaves its way
}

TEST_F(VehicleTest, ANewDestinationLeavesTheWayTheVehicleStoodOn) {
    Vehicle* car = world.AddVehicle({10, 0, 5}, 0.0f);
    Calls first;
    car->SetDestination({10, 0, 6}, first.Callback(), CarState::Idle, true, {});
    world.StepUntil([&] { return first.count == 1; }, 100);
    ASSERT_TRUE(up->HasVehicle(car));
    // The car stands near z = 6 on the branch, so the route to x = 15 first leads back down to the
    // joint at z = 0.
    car->SetDestination({15, 0, 0}, nullptr, CarState::Idle, true, {{RoadType::None}});
    EXPECT_EQ(car->Route()->ToString(), "up,a");
    car->SetDestination({18, 0, 0}, nullptr, CarState::Idle, true, {});
    // Standing in the branch's box, it starts from "up" again: registered once, on one way.
    EXPECT_TRUE(up->HasVehicle(car));
    EXPECT_FALSE(a->HasVehicle(car));
    // Three destinations in a row started on this way, and a repeated registration would show here
    // as a second entry.
    EXPECT_EQ(up->Vehicles->size(), 1u);
    // Put elsewhere (as a tween may do) and sent on, it leaves "up" for the new first way.
    car->GetGameObject().SetPosition({4, 0, 0});
    // No step runs before the checks: leaving the old way and joining the new first one both
    // happen inside SetDestination.
    car->SetDestination({18, 0, 0}, nullptr, CarState::Idle, true, {});
    EXPECT_FALSE(up->HasVehicle(car));
    EXPECT_TRUE(a->HasVehicle(car));
}

TEST_F(VehicleTest, TheCompletionCallbackMayGiveANewDestinationAtOnce) {
    Vehicle* car = world.AddVehicle({0, 0, 0}, 90.0f);
    Calls second;
    int firstCalls = 0;
    car->SetDestination(
        {1, 0, 0},
        [&]() {
            ++firstCalls;
            // The new destination is given while the first movement is still being completed. The
            // finished callback has to be let go before it is called: clearing it afterwards would
            // wipe the second one, and second.count would stay 0.
            car->SetDestination({3, 0, 0}, second.Callback(), CarState::InPark, true, {});
        },
        CarState::InQueue, true, {});
    int steps = world.StepUntil([&] { return second.count == 1; }, 200);
    ASSERT_GT(steps, 0);
    EXPECT_EQ(firstCalls, 1);
    world.Steps(1);
    EXPECT_EQ(car->State(), CarState::InPark);
    // The second route starts where the first stopped, at 0.9. Its 2.1 m are 21 moves, the last of
    // which adds nothing, so the car stands at 0.9 + 20 x 0.1 = 2.9.
    EXPECT_NEAR(car->GetGameObject().GetPosition().x, 2.9f, 1e-3f);
    world.Steps(10);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(second.count, 1);
}

TEST_F(VehicleTest, BackingOffTheStartOfTheRouteHoldsThereBlockingWalkers) {
    platform::NavigationAreaDef def;
    def.walkable = {platform::NavShape::Rect({-10.0f, -10.0f}, {30.0f, 30.0f})};
    platform::NavigationArea area(def);
    // The area is in place before the vehicles are added, so that they can cut their footprints
    // out of it as soon as they stand.
    world.scene.Services().Set<platform::NavigationArea>(&area);

    Vehicle* car = world.AddVehicle({2, 0, 0}, 90.0f, "car");
    Vehicle* blocker = world.AddVehicle({3.5f, 0, 0}, 90.0f, "blocker");  // 1.5 ahead
    // The car's tail is cut out of the walkable surface; the blocker's footprint ends before.
    const glm::vec3 tail(0.8f, 0, 0);
    // The point at x = 0.8 is 1.2 behind the car's position but 2.7 behind the blocker's, so the
    // result depends on the car's footprint alone.
    EXPECT_TRUE(car->IsCarving());
    EXPECT_FALSE(area.IsWalkable(tail));
    // The blocker has no route and so is entered in the way's list by hand; that entry is what
    // makes it traffic for the car behind.
    a->AddVehicle(blocker);
    car->SetDestination({8, 0, 0}, nullptr, CarState::Idle, true, {});
    EXPECT_FALSE(car->IsCarving());
    EXPECT_TRUE(area.IsWalkable(tail));
    world.Steps(1);  // Forward applied, traffic says Back: already at the start
    // Backing would lead off the route's first point, so the car changes to waiting instead, and a
    // waiting car is cut out again.
    EXPECT_EQ(car->PendingState(), CarState::WaitingForTraffic);
    EXPECT_TRUE(car->IsCarving());
    EXPECT_FALSE(area.IsWalkable(tail));
    world.Steps(5);
    EXPECT_EQ(car->State(), CarState::WaitingForTraffic);
    EXPECT_EQ(car->RouteIndex(), 0);
    EXPECT_NEAR(car->GetGameObject().GetPosition().x, 2.0f, 1e-5f);
    // Held there and turned by hand a little (the blocker still in sight): its footprint turns
    // with it at the next step. A point near the front corner of the turned car is walkable
    // before and cut out after.
    auto nearFrontCorner = [&](glm::vec2 heading) {
        // Headings are (x, z) pairs. For (1, 0) the side is (0, 1) and the point is 1.45 ahead and
        // 0.7 aside, (3.45, 0, 0.7); for a turn of 54 degrees it is about (2.76, 0, 1.42).
        heading = glm::normalize(heading);
        const glm::vec2 side(-heading.y, heading.x);
        const glm::vec2 p = glm::vec2(2.0f, 0.0f) + 1.45f * heading + 0.7f * side;
        return glm::vec3(p.x, 0, p.y);
    };
    const float turned = glm::radians(54.0f);
    EXPECT_TRUE(area.IsWalkable(nearFrontCorner({std::sin(turned), std::cos(turned)})));
    car->GetGameObject().SetRotation(glm::angleAxis(turned, glm::vec3(0, 1, 0)));
    world.Steps(1);
    EXPECT_EQ(car->PendingState(), CarState::WaitingForTraffic);
    // The heading is read back after the step, so the point checked follows the way the car really
    // faces.
    const glm::vec3 forward = car->GetGameObject().Forward();
    EXPECT_FALSE(area.IsWalkable(nearFrontCorner({forward.x, forward.z})));
    // The area goes before the scene: its cars must not cut themselves out of it at the end.
    world.scene.Services().Set<platform::NavigationArea>(nullptr);
}

TEST_F(VehicleTest, StartingAgainAfterWaitingTakesOneStepThenPausesFor02Seconds) {
    Vehicle* car = world.AddVehicle({2, 0, 0}, 90.0f, "car");
    // A gap of 2.5 makes the car wait, where 1.5 in the test before made it try to back.
    Vehicle* blocker = world.AddVehicle({4.5f, 0, 0}, 90.0f, "blocker");  // 2.5 ahead: wait
    a->AddVehicle(blocker);
    StateLog log;
    log.Watch(*car);
    car->SetDestination({9, 0, 0}, nullptr, CarState::Idle, true, {});
    world.Steps(3);
    EXPECT_EQ(car->State(), CarState::WaitingForTraffic);
    EXPECT_FLOAT_EQ(car->GetGameObject().GetPosition().x, 2.0f);
    // Taking the blocker off the list is enough to clear the road, although its object still
    // stands at x = 4.5.
    a->RemoveVehicle(blocker);
    world.Steps(1);  // clear: one step forward (its progress), then the pause begins
    EXPECT_TRUE(car->IsLocked());
    // The cast to a reference throws if the first piece is not a straight one, which fails the
    // test instead of reading progress from a wrong type.
    traffic::StraightWay& piece = dynamic_cast<traffic::StraightWay&>(*car->Route()->path[0]);
    const float progress = piece.t;
    EXPECT_GT(progress, 0.0f);
    world.Steps(8);  // 0.16 s: still paused
    EXPECT_EQ(car->State(), CarState::Forward);
    EXPECT_TRUE(car->IsLocked());
    EXPECT_FLOAT_EQ(piece.t, progress);
    // Twelve steps since the pause began are 0.24 s, past the 0.2 s limit, so the car is free and
    // has moved on.
    world.Steps(4);
    EXPECT_FALSE(car->IsLocked());
    EXPECT_GT(piece.t, progress);
    EXPECT_GT(car->GetGameObject().GetPosition().x, 2.05f);
    ASSERT_GE(log.changes.size(), 3u);
    EXPECT_EQ(log.changes[0], std::make_pair(CarState::Idle, CarState::Forward));
    EXPECT_EQ(log.changes[1], std::make_pair(CarState::Forward, CarState::WaitingForTraffic));
    EXPECT_EQ(log.changes[2], std::make_pair(CarState::WaitingForTraffic, CarState::Forward));
}

TEST_F(VehicleTest, SwitchingOffDuringThePauseDoesNotHoldTheVehicleForEver) {
    Vehicle* car = world.AddVehicle({2, 0, 0}, 90.0f, "car");
    Vehicle* blocker = world.AddVehicle({4.5f, 0, 0}, 90.0f, "blocker");
    a->AddVehicle(blocker);
    car->SetDestination({9, 0, 0}, nullptr, CarState::Idle, true, {});
    world.Steps(3);
    a->RemoveVehicle(blocker);
    world.Steps(1);
    ASSERT_TRUE(car->IsLocked());
    car->GetGameObject().SetActive(false);  // the pause's timer dies with the activity
    world.Steps(20);
    car->GetGameObject().SetActive(true);
    // No step has run since the reactivation: the lock is released by the switching off or on
    // itself, not by a timer.
    EXPECT_FALSE(car->IsLocked());
    Calls arrived;
    car->SetDestination({9, 0, 0}, arrived.Callback(), CarState::Idle, true, {});
    EXPECT_GT(world.StepUntil([&] { return arrived.count == 1; }, 400), 0);
}

TEST_F(VehicleTest, ADisabledVehicleReportsIdleAtOnce) {
    Vehicle* car = world.AddVehicle({0, 0, 0}, 90.0f);
    car->SetDestination({15, 0, 0}, nullptr, CarState::Idle, true, {});
    world.Steps(3);
    ASSERT_EQ(car->State(), CarState::Forward);
    StateLog log;
    log.Watch(*car);
    // Nothing steps after this: unlike a cached state, the change to Idle is applied and reported
    // inside SetActive.
    car->GetGameObject().SetActive(false);
    ASSERT_EQ(log.changes.size(), 1u);
    EXPECT_EQ(log.changes[0], std::make_pair(CarState::Forward, CarState::Idle));
    EXPECT_EQ(car->State(), CarState::Idle);
}

TEST_F(VehicleTest, StopSetsTheAppliedStateAndThePendingOneComesBack) {
    Vehicle* car = world.AddVehicle({0, 0, 0}, 90.0f);
    car->SetDestination({15, 0, 0}, nullptr, CarState::Idle, true, {});
    world.Steps(2);
    // Stop changes the applied state and leaves Forward pending, so it holds only until the next
    // step and does not end the route.
    car->Stop();
    EXPECT_EQ(car->State(), CarState::Idle);
    EXPECT_EQ(car->PendingState(), CarState::Forward);
    world.Steps(1);
    EXPECT_EQ(car->State(), CarState::Forward);
}

TEST_F(VehicleTest, ReachingTheQueueHonksAboutOneTimeInThree) {
    platform::HeadlessAudioService audio;
    world.scene.Services().Set<platform::IAudioService>(&audio);
    Vehicle* car = world.AddVehicle({0, 0, 0}, 90.0f);
    // With a chance of 0.33 the mean is 990 honks, and the deviation is the square root of 3000 x
    // 0.33 x 0.67, about 25.8, so the count may lie between 887 and 1093.
    const int trials = 3000;
    for (int i = 0; i < trials; ++i) {
        // The honk belongs to entering the state, so the loop goes through InPark each time to
        // make InQueue a real change again.
        car->CacheState(CarState::InQueue);
        world.Steps(1);
        car->CacheState(CarState::InPark);  // other states never honk
        world.Steps(1);
    }
    // 33 in 100; four standard deviations either side.
    EXPECT_NEAR(static_cast<double>(audio.played.size()), trials * 0.33, 4 * 25.8);
    // Comparing sets checks two things: no other sound was played, and each of the five horns came
    // up at least once among about 990.
    std::set<int> horns(audio.played.begin(), audio.played.end());
    EXPECT_EQ(horns, (std::set<int>{4, 5, 6, 7, 8}));  // CarHorn1 to CarHorn5
}

TEST_F(VehicleTest, TheSleepParticleShowsWhileParked) {
    Vehicle* car = world.AddVehicle({0, 0, 0}, 90.0f);
    platform::GameObject* sleep = world.scene.CreateObject("sleep", &car->GetGameObject());
    sleep->SetActive(false);
    car->m_sleepParticle = sleep;
    car->CacheState(CarState::InPark);
    world.Steps(1);
    EXPECT_TRUE(sleep->IsActiveSelf());
    car->CacheState(CarState::Idle);
    world.Steps(1);
    EXPECT_FALSE(sleep->IsActiveSelf());
    sleep->SetActive(true);  // only leaving InPark hides it
    car->CacheState(CarState::InQueue);
    world.Steps(1);
    EXPECT_TRUE(sleep->IsActiveSelf());
}

TEST_F(VehicleTest, SteeringIsClampedAndEased) {
    Vehicle* car = world.AddVehicle({0, 0, 0});
    car->Steer(90.0f);  // clamped to 45, then half the way (25 x 0.02)
    // From 0 the wheel goes 0.5 x 45 = 22.5; the second call covers half of the remaining 22.5 and
    // gives 33.75.
    EXPECT_FLOAT_EQ(car->SteeringAngle, 22.5f);
    car->Steer(90.0f);
    EXPECT_FLOAT_EQ(car->SteeringAngle, 33.75f);
    // Unclamped, 1000 x 0.02 = 20 would throw the wheel from 33.75 far past -10, to about -841.
    car->steeringSpeed = 1000.0f;  // the easing factor is clamped to 1
    car->Steer(-10.0f);
    EXPECT_FLOAT_EQ(car->SteeringAngle, -10.0f);
}

TEST_F(VehicleTest, NoRouteLeavesTheVehicleStandingAndCompletesItsMovement) {
    NetworkBuilder b;
    b.Way("lot", {0, 0, 0}, {10, 0, 0}, RoadType::Enter);
    b.Way("island", {0, 0, 50}, {10, 0, 50}, RoadType::Enter);
    TrafficWorld w(std::move(b.network));
    Vehicle* car = w.AddVehicle({1, 0, 0}, 90.0f, "lost");
    Calls arrived;
    platform::LogCapture capture;
    car->SetDestination({5, 0, 50}, arrived.Callback(), CarState::InPark, true, {RoadType::Enter});
    EXPECT_TRUE(capture.Contains("lost", platform::LogLevel::Error));
    EXPECT_TRUE(capture.Contains("on way lot", platform::LogLevel::Error));
    EXPECT_TRUE(capture.Contains("on way island", platform::LogLevel::Error));
    // The callback is not called from inside SetDestination; completion comes with the next step,
    // so a caller may finish its own work first.
    EXPECT_EQ(arrived.count, 0);
    w.Steps(1);
    EXPECT_EQ(arrived.count, 1);
    EXPECT_EQ(car->State(), CarState::InPark);
    EXPECT_TRUE(car->IsCarving());
    EXPECT_EQ(car->GetGameObject().GetPosition(), glm::vec3(1, 0, 0));
    w.Steps(5);
    EXPECT_EQ(arrived.count, 1);
}

// ---- presentation ----

TEST_F(VehicleTest, AnimationFlagsAndBodyTriggersFollowTheState) {
    Vehicle* car = world.AddVehicle({0, 0, 0});
    platform::GameObject* model = world.scene.CreateObject("model", &car->GetGameObject());
    world.scene.BeginBatch();
    auto* animator = model->AddComponent<platform::Animator>();
    auto* flags = model->AddComponent<VehicleAnimationController>();
    flags->m_animator = animator;
    auto* juice = model->AddComponent<CarJuiceAnimationController>();
    juice->m_animator = animator;
    juice->m_accelerateParameter = "Go";
    juice->m_decelerateParameter = "Brake";
    world.scene.EndBatch();
    struct Step {
        CarState state;
        bool running, driving;
        int go, brake;  // trigger counts after the change
    };
    // Go fires on entering Forward and Brake on leaving it; Back sets IsDriving but fires neither.
    // Counts add up over the rows, so their order matters: the second Forward makes Go 2, and the
    // InPark after it makes Brake 2.
    const Step steps[] = {
        {CarState::Forward, true, true, 1, 0}, {CarState::WaitingForTraffic, true, false, 1, 1},
        {CarState::Back, true, true, 1, 1},    {CarState::InQueue, true, false, 1, 1},
        {CarState::Forward, true, true, 2, 1}, {CarState::InPark, false, false, 2, 2},
        {CarState::Idle, false, false, 2, 2},
    };
    for (const Step& s : steps) {
        car->CacheState(s.state);
        world.Steps(1);
        EXPECT_EQ(animator->GetBool("IsRunning"), s.running) << EnumName(s.state);
        EXPECT_EQ(animator->GetBool("IsDriving"), s.driving) << EnumName(s.state);
        EXPECT_EQ(animator->TriggerCount("Go"), s.go) << EnumName(s.state);
        EXPECT_EQ(animator->TriggerCount("Brake"), s.brake) << EnumName(s.state);
    }
    flags->SetEngineBroken(true);
    flags->SetTireBroken(true);
    EXPECT_TRUE(animator->GetBool("EngineBroken"));
    EXPECT_TRUE(animator->GetBool("TireBroken"));
    // Switched off, the controllers stop listening.
    model->SetActive(false);
    car->CacheState(CarState::Forward);
    world.Steps(1);
    EXPECT_EQ(animator->TriggerCount("Go"), 2);
}

TEST_F(VehicleTest, ExhaustRateComesFromTheStatesPairOrElseTheFirstPair) {
    Vehicle* car = world.AddVehicle({0, 0, 0});
    platform::GameObject* model = world.scene.CreateObject("model", &car->GetGameObject());
    world.scene.BeginBatch();
    auto* particles = model->AddComponent<platform::ParticleEmitter>();
    auto* exhaust = model->AddComponent<VehicleExhaustController>();
    exhaust->m_exhaustParticle = particles;
    // The order of the list has a meaning: the first pair also serves states with no pair of their
    // own, so InPark and Back get 3.
    exhaust->m_stateEmissionPairs = {{CarState::Idle, 3.0f}, {CarState::Forward, 20.0f}};
    world.scene.EndBatch();
    const std::pair<CarState, float> expected[] = {{CarState::Forward, 20.0f},
                                                   {CarState::InPark, 3.0f},
                                                   {CarState::Back, 3.0f},
                                                   {CarState::Idle, 3.0f}};
    for (auto [state, rate] : expected) {
        car->CacheState(state);
        world.Steps(1);
        EXPECT_FLOAT_EQ(particles->GetRateOverTime(), rate) << EnumName(state);
    }
    exhaust->SetExhaustParticleActive(true);
    EXPECT_TRUE(particles->IsPlaying());
    EXPECT_EQ(particles->BurstCount(), 1);
    exhaust->SetExhaustParticleActive(false);
    EXPECT_FALSE(particles->IsPlaying());
}

// ---- looks ----

/* A look file with one small model: a body with two mesh slots, a hidden spoiler, a driver's
   door and two wheels. */
platform::Json Looks() {
    // Later checks rest on these numbers: carLength 3, the bubble 2 above the vehicle and the
    // driver's door at (-0.9, 0, 0.3). The wheels list refers by name to parts declared above it.
    return platform::Json::parse(R"({
      "vehicle": {"carLength": 3.0, "bubbleOffset": [0, 2, 0]},
      "models": [{"name": "model_test",
                  "parts": [{"part": "Car", "meshSlots": 2},
                            {"part": "Spoiler", "active": false, "position": [0, 1, -1.5]},
                            {"part": "DoorDriver", "position": [-0.9, 0, 0.3]},
                            {"part": "WheelFL", "position": [-0.8, 0.3, 1.2]},
                            {"part": "WheelRL", "position": [-0.8, 0.3, -1.2]}],
                  "wheels": [{"part": "WheelFL", "steering": true}, {"part": "WheelRL"}],
                  "exhaust": {"rates": [{"state": "Idle", "rate": 4}]}}]})");
}

vehicle_looks::VehicleConfig TestConfig() {
    std::string error;
    // Car lists two meshes for each colour, one for each of its two mesh slots in the look file,
    // and m_model has to match the model's name there.
    auto config = vehicle_looks::ReadVehicleConfig(platform::Json::parse(R"({
      "m_clientType": "Van", "m_model": "model_test", "m_colorList": ["Red", "Blue"],
      "m_partColorConfigList": [
        {"m_part": "Car", "m_colorMeshConfigList": [
          {"m_color": "Red", "m_meshList": ["body_red", "trim_red"]},
          {"m_color": "Blue", "m_meshList": ["body_blue", "trim_blue"]}]},
        {"m_part": "Spoiler", "m_colorMeshConfigList": [
          {"m_color": "Red", "m_meshList": ["spoiler_red"]},
          {"m_color": "Blue", "m_meshList": ["spoiler_blue"]}]}]})"),
                                                   "test", "config", error);
    EXPECT_TRUE(config) << error;
    return *config;
}

TEST_F(VehicleTest, InitReplacesTheModelAndPaintsItInAColourOfItsKind) {
    ASSERT_TRUE(game::RegisterVehicleTemplates(world.scene, Looks(), "looks"));
    platform::GameObject* body = world.scene.Instantiate(game::kVehicleTemplate, world.run);
    Vehicle* car = body->GetComponent<Vehicle>();
    ASSERT_NE(car, nullptr);
    EXPECT_FLOAT_EQ(car->carLength, 3.0f);
    int inits = 0;
    platform::Object listener;
    car->OnVehicleInit.Add(&listener, [&]() { ++inits; });

    car->Init(TestConfig());
    EXPECT_EQ(inits, 1);
    platform::GameObject* model = car->VehicleModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetParent(), car->_modelParent.Get());
    ASSERT_NE(car->PartLocator(), nullptr);
    EXPECT_EQ(car->GetClientType(), ClientType::Van);
    EXPECT_EQ(car->VehicleVfxController(), body->GetComponent<VehicleVfxController>());
    EXPECT_NE(car->VehicleVfxController(), nullptr);
    auto* parts = model->GetComponent<vehicle_looks::CarPartController>();
    ASSERT_NE(parts, nullptr);
    auto* bodyPart = car->PartLocator()
                         ->GetTransform(vehicle_looks::CarPart::Car)
                         ->GetComponent<vehicle_looks::VehiclePart>();
    // The colour is chosen at run time, so either body mesh is right here; the check after it ties
    // the mesh to the colour the controller reports.
    const std::string painted = bodyPart->m_meshFilterList[0];
    EXPECT_TRUE(painted == "body_red" || painted == "body_blue") << painted;
    EXPECT_EQ(painted,
              parts->Color() == vehicle_looks::VehicleColor::Red ? "body_red" : "body_blue");

    // The driver's door is where receivers walk to; the look point is the vehicle itself.
    body->SetPosition({4, 0, 4});
    clientsystem::WorldObjectData data = car->GetWorldData();
    // The door is the part's offset added to the unrotated vehicle's position: 4 - 0.9 = 3.1 and 4
    // + 0.3 = 4.3.
    EXPECT_NEAR(glm::length(data.pos - glm::vec3(3.1f, 0, 4.3f)), 0.0f, 1e-4f);
    EXPECT_EQ(data.lookPoint, glm::vec3(4, 0, 4));
    EXPECT_EQ(car->BubblePosition(), glm::vec3(4, 2, 4));

    // A second Init: the old model leaves at once (its listeners too), a new one comes.
    car->Init(TestConfig());
    EXPECT_EQ(inits, 2);
    // The old model is switched off within Init, while its removal is checked after a step; the
    // old pointer is not used past that step.
    EXPECT_FALSE(model->IsActiveSelf());
    EXPECT_NE(car->VehicleModel(), model);
    world.Steps(1);
    int models = 0;
    for (platform::GameObject* child : car->_modelParent->GetChildren()) {
        models += child->IsDestroyed() ? 0 : 1;
    }
    EXPECT_EQ(models, 1);
}

TEST_F(VehicleTest, WithoutAModelTheDoorIsTheVehiclesOwnPosition) {
    Vehicle* car = world.AddVehicle({2, 0, 3});
    clientsystem::WorldObjectData data = car->GetWorldData();
    // With no model there is no door part to ask, and here the bubble has no offset either, so the
    // three points coincide.
    EXPECT_EQ(data.pos, glm::vec3(2, 0, 3));
    EXPECT_EQ(data.lookPoint, glm::vec3(2, 0, 3));
    EXPECT_EQ(car->BubblePosition(), glm::vec3(2, 0, 3));
    EXPECT_EQ(car->GetClientType(), ClientType::Car);
}

/* An effect that counts what it is asked to do. */
class CountingVfx : public vehicle_looks::VfxBase {
public:
    explicit CountingVfx(RequestType type) : VfxBase(type) {}
    void InitVfx() override { ++inits; }
    int inits = 0;
    int begins = 0;
    int completes = 0;
    float lastDuration = 0.0f;

protected:
    void BeginVfx(float duration) override {
        ++begins;
        lastDuration = duration;
    }
    void CompleteVfx() override { ++completes; }
};

TEST_F(VehicleTest, TheEffectControllerPlaysTheFirstEffectOfTheRequest) {
    Vehicle* car = world.AddVehicle({0, 0, 0});
    auto* vfx = car->GetGameObject().AddComponent<VehicleVfxController>();
    platform::GameObject* model = world.scene.CreateObject("model", &car->GetGameObject());
    auto* wash = model->AddComponent<CountingVfx>(RequestType::Washing);
    auto* tyres = model->AddComponent<CountingVfx>(RequestType::TireFix);
    // Two effects serve the same request; the one added first is chosen, so this one must stay
    // untouched.
    auto* tyres2 = model->AddComponent<CountingVfx>(RequestType::TireFix);
    vfx->InitVfx(RequestType::TireFix);
    EXPECT_EQ(vfx->ActiveVfx(), tyres);
    EXPECT_EQ(tyres->inits, 1);
    EXPECT_EQ(wash->inits + tyres2->inits, 0);
    EXPECT_EQ(tyres->GetVehicle(), car);
    vfx->FixVfx(3.0f);
    EXPECT_EQ(tyres->begins, 1);
    EXPECT_FLOAT_EQ(tyres->lastDuration, 2.25f);  // the last 0.75 s are for the completion
    world.Steps(100);                             // 2 s
    EXPECT_EQ(tyres->completes, 0);
    // 115 steps are 2.3 s, just past the 2.25 s after which the effect completes.
    world.Steps(15);
    EXPECT_EQ(tyres->completes, 1);
    vfx->InitVfx(RequestType::Neon);  // no such effect: nothing plays
    EXPECT_EQ(vfx->ActiveVfx(), nullptr);
    // With no active effect the call does nothing, so the total of begins stays at the 1 from
    // before.
    vfx->FixVfx(3.0f);
    EXPECT_EQ(tyres->begins + wash->begins + tyres2->begins, 1);
}

}  // namespace
}  // namespace carlot::parking
