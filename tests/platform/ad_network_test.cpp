/*
 * Runs a test advert network and an analytics-backed social kit against a bare scene whose frames
 * serve as the clock. Make builds a network from settings and records its ready, interstitial and
 * rewarded notifications in the fixture. A test then calls Initialize, shows adverts, runs frames
 * and compares the records with what the network says of itself. An advert ends by its frame delay
 * or by CloseAdvert, and its outcome is reported once; with no delay set, the report comes from
 * inside the show call.
 */
#include "platform/ad_network.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/scene.h"
#include "platform/social_sdk.h"

namespace carlot::platform {
namespace {

class AdNetworkTest : public ::testing::Test {
protected:
    /* A network with `settings`, its notifications recorded. */
    TestAdNetwork& Make(TestAdNetwork::Settings settings) {
        // The listeners go on before the caller can start the network, because with no start delay
        // the ready notice comes from inside Initialize.
        network = std::make_unique<TestAdNetwork>(&scene, settings);
        network->OnInitialized.Add(ListenerKey{this, 0}, [this]() { ++ready; });
        network->OnInterstitialShown.Add(
            ListenerKey{this, 0}, [this](InterstitialPlacement p) { interstitials.push_back(p); });
        network->OnRewardedResult.Add(
            ListenerKey{this, 0},
            [this](RewardedPlacement p, RewardedResult r) { results.emplace_back(p, r); });
        return *network;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(1.0f / 60.0f);
        }
    }

    // The scene is declared before the network, which is given a pointer to it, so the network is
    // destroyed first.
    Scene scene;
    std::unique_ptr<TestAdNetwork> network;
    int ready = 0;
    std::vector<InterstitialPlacement> interstitials;
    std::vector<std::pair<RewardedPlacement, RewardedResult>> results;
};

TEST_F(AdNetworkTest, PlacementsAreNamedAsTheEventsNeedThem) {
    EXPECT_EQ(PlacementName(RewardedPlacement::Booster), "Booster");
    EXPECT_EQ(PlacementName(RewardedPlacement::Income), "Income");
    EXPECT_EQ(PlacementName(RewardedPlacement::Other), "Other");
    EXPECT_EQ(PlacementName(InterstitialPlacement::Upgrade), "Upgrade");
    // The numeric values are pinned as well as the names, so reordering the enum breaks this test.
    EXPECT_EQ(static_cast<int>(RewardedPlacement::Booster), 2);
    EXPECT_EQ(static_cast<int>(RewardedPlacement::Income), 3);
    EXPECT_EQ(static_cast<int>(RewardedPlacement::Other), 6);
    // A value without a name comes out as its number.
    EXPECT_EQ(PlacementName(static_cast<RewardedPlacement>(9)), "9");
}

TEST_F(AdNetworkTest, NothingIsReadyBeforeTheReadyNotice) {
    TestAdNetwork::Settings settings;
    settings.initializeDelayFrames = 2;
    TestAdNetwork& ads = Make(settings);
    EXPECT_FALSE(ads.IsRewardedAvailable());
    ads.Initialize();
    ads.Initialize();  // a second start changes nothing
    Frames(1);
    EXPECT_FALSE(ads.IsInitialized());
    EXPECT_FALSE(ads.IsInterstitialReady());
    Frames(1);
    EXPECT_TRUE(ads.IsInitialized());
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(ads.IsInterstitialReady());
    EXPECT_TRUE(ads.IsRewardedAvailable());
    // This counts the calls, the ignored one included; ready shows that the start itself happened
    // once.
    EXPECT_EQ(ads.InitializeCalls(), 2);
}

TEST_F(AdNetworkTest, FillDecidesWhatIsReady) {
    TestAdNetwork::Settings settings;
    settings.interstitialFill = false;
    TestAdNetwork& ads = Make(settings);
    ads.Initialize();
    EXPECT_EQ(ready, 1);  // at once with no delay
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_TRUE(ads.IsRewardedAvailable());
    // With nothing to show, an interstitial is dropped in silence, while the rewarded advert below
    // answers Failed, so its caller does get a result.
    ads.ShowInterstitial(InterstitialPlacement::Upgrade, "");
    EXPECT_TRUE(ads.ShownAdverts().empty());
    EXPECT_TRUE(interstitials.empty());

    ads.SetRewardedFill(false);
    ads.ShowRewarded(RewardedPlacement::Booster, "");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::make_pair(RewardedPlacement::Booster, RewardedResult::Failed));
}

TEST_F(AdNetworkTest, ARewardedAdvertReportsItsConfiguredResultOnce) {
    const RewardedResult outcomes[] = {RewardedResult::Finished, RewardedResult::Skipped,
                                       RewardedResult::Failed};
    TestAdNetwork& ads = Make({});
    ads.Initialize();
    for (RewardedResult outcome : outcomes) {
        results.clear();
        ads.SetRewardedResult(outcome);
        ads.ShowRewarded(RewardedPlacement::Income, "");
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], std::make_pair(RewardedPlacement::Income, outcome));
        Frames(3);
        EXPECT_EQ(results.size(), 1u);
    }
    EXPECT_EQ(ads.RewardedShown(), 3);
}

TEST_F(AdNetworkTest, AnAdvertStaysOnScreenForItsFramesAndBlocksOthers) {
    TestAdNetwork::Settings settings;
    settings.resultDelayFrames = 3;
    TestAdNetwork& ads = Make(settings);
    ads.Initialize();
    ads.ShowInterstitial(InterstitialPlacement::Upgrade, "");
    ASSERT_NE(ads.CurrentAdvert(), nullptr);
    EXPECT_FALSE(ads.CurrentAdvert()->rewarded);
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_FALSE(ads.IsRewardedAvailable());

    ads.ShowRewarded(RewardedPlacement::Booster, "");  // refused while busy
    // The refusal is reported at once and leaves the running interstitial alone, which still ends
    // on its third frame.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].second, RewardedResult::Failed);

    Frames(2);
    EXPECT_TRUE(interstitials.empty());
    Frames(1);
    EXPECT_EQ(interstitials, std::vector<InterstitialPlacement>{InterstitialPlacement::Upgrade});
    EXPECT_EQ(ads.CurrentAdvert(), nullptr);
    EXPECT_TRUE(ads.IsRewardedAvailable());
}

TEST_F(AdNetworkTest, AFrontEndClosesAnAdvertThatWaitsForIt) {
    TestAdNetwork::Settings settings;
    settings.resultDelayFrames = TestAdNetwork::kWaitForClose;
    settings.countdownSeconds = 3.0f;
    TestAdNetwork& ads = Make(settings);
    ads.Initialize();
    ads.ShowRewarded(RewardedPlacement::Booster, "");
    // 100 frames are about 1.7 s; the countdown still reads 3 afterwards, so it is a figure for
    // the front end and not a timer run here.
    Frames(100);
    ASSERT_NE(ads.CurrentAdvert(), nullptr);
    EXPECT_TRUE(ads.CurrentAdvert()->rewarded);
    EXPECT_FLOAT_EQ(ads.CurrentAdvert()->countdownSeconds, 3.0f);
    EXPECT_TRUE(results.empty());

    ads.CloseAdvert(RewardedResult::Skipped);   // closed before the countdown ended
    ads.CloseAdvert(RewardedResult::Finished);  // nothing on screen any more
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::make_pair(RewardedPlacement::Booster, RewardedResult::Skipped));
}

TEST_F(AdNetworkTest, AnEarlyCloseCancelsTheAutomaticEnd) {
    TestAdNetwork::Settings settings;
    settings.resultDelayFrames = 5;
    TestAdNetwork& ads = Make(settings);
    ads.Initialize();
    ads.ShowRewarded(RewardedPlacement::Booster, "");
    ads.CloseAdvert(RewardedResult::Skipped);
    ads.ShowRewarded(RewardedPlacement::Income, "");
    // Both adverts began before any frame ran, so their ends would fall on the same frame. Just
    // the second may report then, with Finished; a leftover end of the first could add a third
    // result.
    Frames(5);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], std::make_pair(RewardedPlacement::Income, RewardedResult::Finished));
}

TEST_F(AdNetworkTest, ANetworkGoneBeforeItsAdvertEndedReportsNothing) {
    TestAdNetwork::Settings settings;
    settings.resultDelayFrames = 2;
    Make(settings).Initialize();
    network->ShowRewarded(RewardedPlacement::Booster, "");
    // The advert is still on screen here. Three frames go past its delay of two, and a routine
    // count of 0 shows that none is left to call into the deleted network.
    network.reset();
    Frames(3);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST(SocialSdkTest, AppEventsReachTheSinkWithTheirValueAndLevel) {
    MemoryAnalytics sink;
    Scene scene;
    // The frame moves the scene clock to 0.25 s, which becomes the event's time; the value is
    // exact in binary, so the comparison as a double holds.
    scene.RunFrame(0.25f);
    AnalyticsSocialSdk social(sink, &scene);
    social.LogAppEvent("rw_ad_impression", 1.0f,
                       AnalyticsParameters{{"level", 4}, {"type", "Booster"}});
    social.LogAppEvent("other", 2.5f, AnalyticsParameters::array());

    ASSERT_EQ(sink.Events().size(), 2u);
    const AnalyticsEvent& impression = sink.Events()[0];
    EXPECT_EQ(impression.name, "rw_ad_impression");
    EXPECT_EQ(impression.level, 4);
    EXPECT_DOUBLE_EQ(impression.time, 0.25);
    EXPECT_EQ(impression.parameters,
              (AnalyticsParameters{{"level", 4}, {"type", "Booster"}, {"value_to_sum", 1.0f}}));
    // The level is copied from the parameters and stays in them; without one it is 0, and an empty
    // list still gains value_to_sum.
    EXPECT_EQ(sink.Events()[1].level, 0);
    EXPECT_EQ(sink.Events()[1].parameters, (AnalyticsParameters{{"value_to_sum", 2.5f}}));
}

}  // namespace
}  // namespace carlot::platform
