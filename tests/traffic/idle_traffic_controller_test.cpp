#include "traffic/idle_traffic_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/vehicle_templates.h"
#include "gameplay/run.h"
#include "parking/template_base_so.h"
#include "parking/vehicle.h"
#include "platform/log.h"
#include "platform/random.h"
#include "support/fixture_roads.h"
#include "traffic/way.h"
#include "vehicle_looks/vehicle_config.h"

namespace carlot::traffic {
namespace {

using test::NetworkBuilder;
using test::TrafficWorld;

std::shared_ptr<const vehicle_looks::VehicleConfig> Config(ClientType type,
                                                           const std::string& model) {
    auto config = std::make_shared<vehicle_looks::VehicleConfig>();
    config->m_clientType = type;
    config->m_model = model;
    config->m_colorList = {vehicle_looks::VehicleColor::Red};
    return config;
}

TEST(ChooseWeightedLookTest, TheRandomNumberFallsIntoOneWeightAndItsKindsFirstLook) {
    // car_a, van, car_b, and a look that is a car and an SUV at once.
    const std::vector<ClientType> looks = {ClientType::Car, ClientType::Van, ClientType::Car,
                                           ClientType::Car | ClientType::Suv};
    using Weights = std::vector<foundation::Pair<ClientType, int>>;
    platform::Random random(3);
    std::map<size_t, int> picks;
    for (int i = 0; i < 2000; ++i) {
        auto look = ChooseWeightedLook(
            Weights{{ClientType::Motorcycle, 0}, {ClientType::Car, 3}, {ClientType::Van, 1}}, looks,
            random);
        ASSERT_TRUE(look.has_value());
        ++picks[*look];
    }
    EXPECT_EQ(picks.size(), 2u);  // never the zero weight, never the second car look
    EXPECT_NEAR(picks[0], 1500, 90);
    EXPECT_NEAR(picks[1], 500, 90);
    // Nothing to choose: a zero total, a kind without a look of exactly that kind.
    EXPECT_EQ(ChooseWeightedLook(Weights{{ClientType::Car, 0}}, looks, random), std::nullopt);
    EXPECT_EQ(ChooseWeightedLook(Weights{}, looks, random), std::nullopt);
    EXPECT_EQ(ChooseWeightedLook(Weights{{ClientType::Suv, 5}}, looks, random), std::nullopt);
}

/* A run object with a traffic manager, a run and an idle traffic controller, vehicles made
   from the vehicle template with two looks to choose from. */
class IdleTrafficTest : public ::testing::Test {
protected:
    IdleTrafficTest() : world(Network()) {
        templates.VehicleTemplate = game::kVehicleTemplate;
        templates.VehicleConfigs = {Config(ClientType::Car, "model_tiny"),
                                    Config(ClientType::Van, "model_tiny")};
        world.scene.Services().Set<parking::TemplateBaseSo>(&templates);
        EXPECT_TRUE(game::RegisterVehicleTemplates(
            world.scene, platform::Json::parse(R"({"vehicle": {}, "models": [{"name": "model_tiny",
                "parts": [{"part": "Car"}]}]})"),
            "looks"));
        run = world.run->AddComponent<gameplay::Run>();
        controller = world.run->AddComponent<IdleTrafficController>();
        controller->m_allowAllVehicles = true;
        controller->m_minMax = glm::vec2(1.0f, 1.0f);
    }

    static RoadNetwork Network() {
        NetworkBuilder b;
        b.Way("lot", {0, 0, 0}, {0, 0, 20}, RoadType::Enter);
        b.Way("lane", {10, 0, 0}, {10, 0, 60}, RoadType::Animation);  // 12 s of driving
        b.Way("lane_out", {20, 0, 0}, {20, 0, 60}, RoadType::Animation | RoadType::Exit);
        return std::move(b.network);
    }

    /* The controller's vehicles that are out on a lane now. */
    int CarsOut() const {
        int out = 0;
        for (auto* v : world.scene.FindObjectsOfType<parking::Vehicle>(false)) {
            out += v->IsActiveAndEnabled() ? 1 : 0;
        }
        return out;
    }

    parking::TemplateBaseSo templates;
    TrafficWorld world;
    gameplay::Run* run = nullptr;
    IdleTrafficController* controller = nullptr;
};

TEST_F(IdleTrafficTest, LanesAreTheWaysWithEveryFlagOfTheControllersKind) {
    run->OnRunInitialized().Raise();
    std::vector<std::string> lanes;
    for (const auto& way : controller->AnimationWays()) {
        lanes.push_back(way->m_name);
    }
    EXPECT_EQ(lanes, (std::vector<std::string>{"lane", "lane_out"}));
    EXPECT_NE(controller->Pool(), nullptr);
    EXPECT_TRUE(controller->IsSpawning());
}

TEST_F(IdleTrafficTest, AKindWithoutLanesMakesNoPoolAndTriggeringOnlyWarns) {
    controller->m_roadType = RoadType::Animation | RoadType::Enter;
    run->OnRunInitialized().Raise();
    EXPECT_TRUE(controller->AnimationWays().empty());
    EXPECT_EQ(controller->Pool(), nullptr);
    EXPECT_FALSE(controller->IsSpawning());
    platform::LogCapture capture(platform::LogLevel::Warning);
    controller->Trigger();
    EXPECT_TRUE(capture.Contains("No Valid Ways found [12]"));
    controller->m_roadType = RoadType::Intersectional;
    controller->Trigger();
    EXPECT_TRUE(capture.Contains("No Valid Ways found [Intersectional]"));
    EXPECT_EQ(CarsOut(), 0);
}

TEST_F(IdleTrafficTest, EqualPausesSendACarExactlyEveryPause) {
    run->OnRunInitialized().Raise();
    std::vector<int> sent;  // the step at which each car set off
    size_t made = 0;
    for (int step = 1; step <= 400; ++step) {
        world.Steps(1);
        if (controller->Pool()->CountAll() != made) {
            made = controller->Pool()->CountAll();
            sent.push_back(step);
        }
    }
    // The first car comes one pause after the start, then one every pause (a pause of 1 s is
    // 50 steps of 0.02 s, or 51 where the float step falls just short of the second).
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_GE(sent[0], 50);
    EXPECT_LE(sent[0], 51);
    for (size_t i = 1; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i] - sent[i - 1], sent[1] - sent[0]) << i;
    }
    EXPECT_EQ(CarsOut(), 7);
}

TEST_F(IdleTrafficTest, ACarDrivesItsLaneAndGoesBackToThePoolForTheNextOne) {
    controller->m_autoSpawn = false;
    run->OnRunInitialized().Raise();
    EXPECT_FALSE(controller->IsSpawning());
    controller->Trigger();
    ASSERT_EQ(controller->Pool()->CountAll(), 1u);
    parking::Vehicle* car = world.scene.FindObjectOfType<parking::Vehicle>(false);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->Priority, -500);
    EXPECT_NE(car->VehicleModel(), nullptr);  // it has looks
    ASSERT_NE(car->Route(), nullptr);
    Way* lane = car->Route()->CurrentWay();
    EXPECT_TRUE(lane->m_name == "lane" || lane->m_name == "lane_out");
    EXPECT_EQ(car->GetGameObject().GetPosition(), lane->startPoint);
    EXPECT_TRUE(lane->HasVehicle(car));
    int steps = world.StepUntil([&] { return !car->GetGameObject().IsActiveSelf(); }, 1000);
    ASSERT_GT(steps, 590);  // 60 m at 5 m/s
    EXPECT_LT(glm::length(car->GetGameObject().GetPosition() - lane->endPoint), 0.11f);
    EXPECT_FALSE(lane->HasVehicle(car));
    EXPECT_EQ(controller->Pool()->CountInactive(), 1u);
    controller->Trigger();  // the same vehicle again
    EXPECT_EQ(controller->Pool()->CountAll(), 1u);
    EXPECT_TRUE(car->GetGameObject().IsActiveSelf());
}

TEST_F(IdleTrafficTest, WithoutLooksTheCarIsNotSent) {
    controller->m_autoSpawn = false;
    controller->m_allowAllVehicles = false;  // weights of the current run: there is no run
    run->OnRunInitialized().Raise();
    controller->Trigger();
    EXPECT_EQ(controller->Pool()->CountAll(), 1u);
    EXPECT_EQ(controller->Pool()->CountInactive(), 1u);
    EXPECT_EQ(CarsOut(), 0);
}

TEST_F(IdleTrafficTest, SwitchingTheControllerOffStopsTheFlow) {
    run->OnRunInitialized().Raise();
    ASSERT_TRUE(controller->IsSpawning());
    controller->SetEnabled(false);
    EXPECT_FALSE(controller->IsSpawning());
    world.Steps(200);
    EXPECT_EQ(controller->Pool()->CountAll(), 0u);
    run->OnRunInitialized().Raise();  // no longer listening
    EXPECT_FALSE(controller->IsSpawning());
}

// Between the tear-down of a run and the end of its frame, a car made under the dying run
// object would join a subtree that is being removed.
TEST_F(IdleTrafficTest, NoCarIsMadeOrSentWhileTheRunIsBeingRemoved) {
    controller->m_autoSpawn = false;
    run->OnRunInitialized().Raise();
    controller->Trigger();
    ASSERT_EQ(CarsOut(), 1);

    platform::Handle<platform::GameObject> lot(world.run);
    world.scene.Destroy(world.run);
    const size_t objects = world.scene.ObjectCount();
    platform::LogCapture capture(platform::LogLevel::Warning);
    for (int i = 0; i < 12; ++i) {  // more than the pool keeps: each would make a car
        controller->Trigger();
    }
    EXPECT_EQ(world.scene.ObjectCount(), objects);
    EXPECT_TRUE(capture.lines.empty()) << capture.lines.front().text;
    world.Steps(2);
    EXPECT_FALSE(lot);
    EXPECT_TRUE(world.scene.FindObjectsOfType<parking::Vehicle>().empty());
}

TEST(VehiclePoolTest, GivingBackTwiceIsReportedAndTheSizeIsCapped) {
    TrafficWorld world{RoadNetwork{}};
    int discarded = 0;
    VehiclePool pool(
        [&]() {
            return world.AddVehicle({0, 0, 0});
        },
        [](RoadUser& v) { v.GetGameObject().SetActive(false); }, [&](RoadUser&) { ++discarded; },
        2);
    RoadUser* a = pool.Get();
    RoadUser* b = pool.Get();
    RoadUser* c = pool.Get();
    EXPECT_EQ(pool.CountAll(), 3u);
    pool.Release(*a);
    platform::LogCapture capture(platform::LogLevel::Error);
    pool.Release(*a);
    EXPECT_TRUE(capture.Contains("already been released"));
    pool.Release(*b);
    pool.Release(*c);  // beyond the two kept
    EXPECT_EQ(pool.CountInactive(), 2u);
    EXPECT_EQ(discarded, 1);
    EXPECT_EQ(pool.Get(), b);  // reuse
    world.scene.Destroy(&a->GetGameObject());
    world.Steps(1);
    RoadUser* fresh = pool.Get();  // a destroyed kept vehicle is skipped
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(pool.CountAll(), 4u);
}

}  // namespace
}  // namespace carlot::traffic
