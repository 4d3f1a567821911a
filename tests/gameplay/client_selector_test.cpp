/*
 * Exercises the choice of the next client: how stations are scored, how one is drawn at random in
 * proportion to its score, and which kind of vehicle comes. The fixture builds stations with a
 * given number of slots and service time, and the selector turns them into candidates plus totals.
 * Scores are ratios against those totals, so a candidate must be scored with the totals it was
 * counted in. The tests of random draws compare shares within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "clientsystem/handler_factory.h"
#include "clientsystem/lot_services.h"
#include "gameplay/client_selector.h"
#include "gameplay/runtime_upgradable_data.h"
#include "parking/generic_handler.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace carlot::gameplay {
namespace {

class ClientSelectorTest : public ::testing::Test {
protected:
    /* A station of `type` with `slots` open slots and service seconds `seconds`, standing at
       the world origin (no lot area). */
    clientsystem::HandlerFactory& AddStation(RequestType type, int slots, float seconds) {
        auto station = std::make_unique<clientsystem::HandlerFactory>(scene, nullptr, nullptr, type,
                                                                      ClientType::All);
        // A deque keeps references to its elements valid when emplace_back adds more, so an
        // earlier station's table stays where it is as further stations are added.
        UpgradableData& data = tables.emplace_back();
        data.requestType = type;
        UpgradeLevelData level;
        level.yields = {{UpgradeType::DecreaseCooldown, seconds}, {UpgradeType::IncreasePrize, 1}};
        data.upgradeLevelDataList = {level};
        auto runtime = std::make_unique<RuntimeUpgradableData>(data, context);
        runtime->SetInGameCurrentIndex(0);
        station->SetRuntimeUpgradableData(std::move(runtime));
        // These handlers are the slots the selector counts; with `slots` 0 the station exists but
        // has nothing open.
        for (int i = 0; i < slots; ++i) {
            station->Add(scene.CreateObject("slot")->AddComponent<parking::GenericHandler>());
        }
        stations.push_back(std::move(station));
        return *stations.back();
    }

    // Members are destroyed in reverse order, so the stations go first, while the scene, context
    // and tables they were built from still exist.
    platform::Scene scene;
    clientsystem::DefaultGameContext context;
    std::deque<UpgradableData> tables;
    ClientSelector::StationList stations;
};

TEST_F(ClientSelectorTest, ScoresWeighProductionSlotShareAndMovement) {
    // Equal production time and distance, 3 and 1 open slots, all weights 1.
    const SelectionScoreData totals(10.0f, 8.0f, 4);
    const ClientScoreData three(SelectionScoreData(5.0f, 4.0f, 3), RequestType::Washing);
    const ClientScoreData one(SelectionScoreData(5.0f, 4.0f, 1), RequestType::Gas);
    // The score adds total / own production time, own / total slots and total / own movement time.
    // For `three` that is 10/5 + 3/4 + 8/4 = 4.75, for `one` 10/5 + 1/4 + 8/4 = 4.25: shorter
    // times and more slots score higher.
    EXPECT_FLOAT_EQ(three.GetScore(totals, false), 4.75f);
    EXPECT_FLOAT_EQ(one.GetScore(totals, false), 4.25f);

    // Each weight scales its own term only.
    const ScoreWeights weights{.production = 2.0f, .handler = 4.0f, .movement = 0.5f};
    EXPECT_FLOAT_EQ(three.GetScore(totals, false, weights),
                    2.0f * 2.0f + 0.75f * 4.0f + 2.0f * 0.5f);

    // No open slot: no score, whatever the other terms.
    const ClientScoreData none(SelectionScoreData(1.0f, 1.0f, 0), RequestType::Painting);
    EXPECT_EQ(none.GetScore(totals, false), 0.0f);
}

TEST_F(ClientSelectorTest, DebugLineNamesTheStationAndItsTerms) {
    const SelectionScoreData totals(10.0f, 8.0f, 4);
    const ClientScoreData three(SelectionScoreData(5.0f, 4.0f, 3), RequestType::TireFix);
    // The capture must exist before the call that logs. The expected terms are 10/5, 8/4 and 3/4,
    // written separately rather than as their sum.
    platform::LogCapture log;
    three.GetScore(totals, true);
    EXPECT_TRUE(log.Contains("TireFix => Production : 2 -- Movement : 2 -- Handler : 0.75"));
}

TEST_F(ClientSelectorTest, CandidatesSkipParkingAndCountEmptyStationsInTheTotals) {
    // If parking were counted, its five slots would raise the slot total below from 3 to 8.
    AddStation(RequestType::Park, 5, 1.0f);
    AddStation(RequestType::Washing, 3, 4.0f);
    AddStation(RequestType::Gas, 0, 6.0f);  // locked: adds time and distance, no slots
    SelectionScoreData totals;
    const glm::vec3 spawn(3.0f, 0.0f, 4.0f);  // 5 from every station (all stand at the origin)
    const auto candidates = ClientSelector::Candidates(stations, spawn, 5.0f, 0.02f, totals);

    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].RequestType(), RequestType::Washing);
    EXPECT_EQ(candidates[1].RequestType(), RequestType::Gas);
    // Movement time is distance / (speed * 0.02) = 5 / 0.1 = 50, so two stations give the total of
    // 100 below.
    EXPECT_FLOAT_EQ(candidates[0].Data.MovementDuration, 5.0f / (5.0f * 0.02f));
    EXPECT_FLOAT_EQ(totals.ProductionDuration, 10.0f);
    EXPECT_FLOAT_EQ(totals.MovementDuration, 100.0f);
    EXPECT_EQ(totals.HandlerCount, 3);
    // The locked station raises Washing's production and movement terms: 10/4 + 1 + 2.
    EXPECT_FLOAT_EQ(candidates[0].GetScore(totals, false), 2.5f + 1.0f + 2.0f);
    EXPECT_EQ(candidates[1].GetScore(totals, false), 0.0f);

    // Movement terms are ratios: a faster car changes no score.
    SelectionScoreData fastTotals;
    // Twice the speed halves each time and the total alike: 50 / 25 is still 2, as 100 / 50 was.
    const auto fast = ClientSelector::Candidates(stations, spawn, 10.0f, 0.02f, fastTotals);
    EXPECT_FLOAT_EQ(fast[0].GetScore(fastTotals, false), candidates[0].GetScore(totals, false));

    // A station standing on the spawn point keeps a finite score.
    SelectionScoreData nearTotals;
    // With distance 0 the station's own time and the total may both be 0, and a plain 0 / 0 would
    // be NaN.
    const auto near =
        ClientSelector::Candidates(stations, glm::vec3(0.0f), 5.0f, 0.02f, nearTotals);
    EXPECT_TRUE(std::isfinite(near[0].GetScore(nearTotals, false)));
}

TEST_F(ClientSelectorTest, DrawFollowsTheScoresAndNeverPicksAnEmptyStation) {
    const SelectionScoreData totals(10.0f, 8.0f, 4);
    const std::vector<ClientScoreData> candidates{
        ClientScoreData(SelectionScoreData(5.0f, 4.0f, 0), RequestType::Washing),
        ClientScoreData(SelectionScoreData(5.0f, 4.0f, 3), RequestType::Gas),
        ClientScoreData(SelectionScoreData(5.0f, 4.0f, 1), RequestType::Painting)};
    platform::Random random(7);
    int gas = 0;
    int painting = 0;
    // Over 4000 draws a share near 0.53 has a standard deviation of about 0.008, so the tolerance
    // of 0.03 spans nearly four of them.
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        const size_t chosen = ClientSelector::ChooseCandidate(candidates, totals, random);
        ASSERT_NE(chosen, 0u);
        (chosen == 1 ? gas : painting) += 1;
    }
    // Expected shares 4.75 : 4.25.
    EXPECT_NEAR(static_cast<double>(gas) / draws, 4.75 / 9.0, 0.03);
    EXPECT_EQ(gas + painting, draws);
}

TEST_F(ClientSelectorTest, AllScoresZeroChoosesTheFirstCandidate) {
    // With no open slot anywhere the slot total is 0 too, and no score is left to draw in
    // proportion to. The fallback is index 0 on each draw, whatever the generator gives.
    const SelectionScoreData totals(10.0f, 8.0f, 0);
    const std::vector<ClientScoreData> candidates{
        ClientScoreData(SelectionScoreData(5.0f, 4.0f, 0), RequestType::Washing),
        ClientScoreData(SelectionScoreData(5.0f, 4.0f, 0), RequestType::Gas)};
    platform::Random random(3);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(ClientSelector::ChooseCandidate(candidates, totals, random), 0u);
    }
}

TEST_F(ClientSelectorTest, VehicleKindsFollowTheRunsWeights) {
    platform::Random random(11);
    EXPECT_EQ(ClientSelector::ChooseVehicle({}, random), ClientType::Car);
    // Every weight 0: the first kind.
    EXPECT_EQ(ClientSelector::ChooseVehicle({{ClientType::Van, 0}, {ClientType::Suv, 0}}, random),
              ClientType::Van);

    // (Car, 0), (Van, 5): a draw of 0 reaches Car's running sum 0, so Car comes 1 time in 5.
    const std::vector<foundation::Pair<ClientType, int>> weights{{ClientType::Car, 0},
                                                                 {ClientType::Van, 5}};
    int cars = 0;
    const int draws = 5000;
    for (int i = 0; i < draws; ++i) {
        const ClientType kind = ClientSelector::ChooseVehicle(weights, random);
        ASSERT_TRUE(kind == ClientType::Car || kind == ClientType::Van);
        cars += kind == ClientType::Car ? 1 : 0;
    }
    EXPECT_NEAR(static_cast<double>(cars) / draws, 0.2, 0.03);
}

TEST_F(ClientSelectorTest, NoClientWhileTheRunHasOnlyParking) {
    platform::Scene::Playing playing(scene);
    AddStation(RequestType::Park, 5, 1.0f);
    ClientSelector selector;
    // Init takes the address of the list, so the station added further down is seen by the next
    // GetNextClient without a second Init.
    selector.Init(&stations, glm::vec3(0.0f, 0.0f, -10.0f));
    EXPECT_FALSE(selector.GetNextClient().has_value());

    AddStation(RequestType::Washing, 1, 4.0f);
    const auto next = selector.GetNextClient();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->second, RequestType::Washing);
    EXPECT_EQ(next->first, ClientType::Car);  // no run asset: no weights
}

}  // namespace
}  // namespace carlot::gameplay
