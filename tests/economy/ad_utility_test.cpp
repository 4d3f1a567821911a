/*
 * Drives rewarded and interstitial adverts against a scripted network in a headless scene and
 * checks who is called back, what is counted and what is reported. The fixture puts the network,
 * the social SDK and the notice into the scene's services before a component exists; StartAds then
 * adds the session stats, the gateway and the interstitial helper and runs the frame in which they
 * start. A test scripts the network, moves play time on and reads the outcome from the network's
 * counters, the Calls tallies and the analytics events. StopAds removes the three components but
 * not the services, so the network's counts carry over between sessions.
 */
#include "economy/ad_utility.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "economy/economy_scene.h"
#include "economy/economy_ui.h"
#include "economy/interstitial_helper.h"
#include "foundation/event_system_manager.h"
#include "foundation/game_stats.h"
#include "platform/log.h"
#include "platform/social_sdk.h"

namespace carlot::economy {
namespace {

using foundation::MeroPrefAdapter;
using platform::RewardedPlacement;
using platform::RewardedResult;
using platform::TestAdNetwork;

/* The floating notice, remembering what it was asked to show. */
class RecordingNotice final : public IHoveringNotice {
public:
    // Only stores the text, so the list tells both what was shown and how often.
    void PlayAnimation(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

/* What the callbacks of one rewarded request saw. */
struct Calls {
    // Counters and not flags, so a callback that runs twice shows up as 2.
    int start = 0;
    int failed = 0;
    int success = 0;
};

// The pointers in this fixture are borrowed: the services own the network, the social SDK and the
// notice, and the scene owns the three components.
class AdUtilityTest : public test::EconomySceneTest {
protected:
    AdUtilityTest() {
        // The member keeps the TestAdNetwork type although the service is registered as
        // IAdNetwork, which is how tests reach the fill, result and delay controls.
        network =
            scene.Services().Own<platform::IAdNetwork>(std::make_unique<TestAdNetwork>(&scene));
        social = scene.Services().Own<platform::ISocialSdk>(
            std::make_unique<platform::AnalyticsSocialSdk>(socialSink, &scene));
        notice = scene.Services().Own<IHoveringNotice>(std::make_unique<RecordingNotice>());
        // The second play session unless a test says otherwise.
        MeroPrefAdapter::SetInt(foundation::GameStats::SESSION_COUNT_KEY, 1);
    }

    /* The game scene's advert pieces, started. */
    void StartAds() {
        // The pointers are set anew on each call, so a test may go through several StartAds and
        // StopAds pairs. Settings that the start itself depends on, such as the network's delay or
        // the stored session count, have to be in place before this call.
        stats = Add<foundation::GameStats>("stats");
        ads = Add<AdUtility>("ads");
        helper = Add<InterstitialHelper>("interstitials");
        Frames(1);
    }

    /* Ends the program run: the next StartAds is a new session. */
    void StopAds() {
        // After this call stats, ads and helper point at destroyed components and must not be used
        // until StartAds sets them again. The closing frame lets the destruction finish before the
        // same components are added once more.
        scene.Destroy(&stats->GetGameObject());
        scene.Destroy(&ads->GetGameObject());
        scene.Destroy(&helper->GetGameObject());
        Frames(1);
    }

    /* Plays until the play session has lasted `seconds`. */
    void PlayUntil(int seconds) {
        // Time only moves forward: if the session is already past `seconds`, the loop does not run
        // and the assertion below fails. The same assertion catches a frame long enough to jump
        // over the wanted second, which would spoil tests that compare 59 with 60. A failed ASSERT
        // leaves this helper only; the calling test goes on.
        while (stats->LiveSessionTime() < seconds) {
            Frames(1);
        }
        ASSERT_EQ(stats->LiveSessionTime(), seconds);
    }

    // The events go through the event system and not straight to the helper, so the helper counts
    // them only if it has started and is enabled.
    void Upgrades(int count) {
        for (int i = 0; i < count; ++i) {
            foundation::EventSystemManager::InvokeEvent(foundation::EventId::StationUpgrade);
        }
    }

    // The three callbacks hold a reference to `calls`, so that object must live until the advert
    // has given its result, which may be frames later or at a CloseAdvert.
    void Request(RewardedPlacement placement, Calls& calls,
                 std::optional<platform::AnalyticsParameters> parameters = std::nullopt) {
        ads->DisplayRewarded(
            placement, [&calls]() { ++calls.start; }, [&calls]() { ++calls.failed; },
            [&calls]() { ++calls.success; }, std::move(parameters));
    }

    TestAdNetwork* network = nullptr;
    // Kept apart from the scene's own analytics, so a test can tell what went to the social SDK
    // from what went to ordinary analytics.
    platform::MemoryAnalytics socialSink;
    platform::AnalyticsSocialSdk* social = nullptr;
    RecordingNotice* notice = nullptr;
    foundation::GameStats* stats = nullptr;
    AdUtility* ads = nullptr;
    InterstitialHelper* helper = nullptr;
};

// The delay is set before StartAds because the network is initialised during its single frame.
// That frame leaves the gateway not ready, and three more bring the notice.
TEST_F(AdUtilityTest, TheNetworkIsStartedAndItsReadyNoticeHeard) {
    network->GetSettings().initializeDelayFrames = 3;
    StartAds();
    EXPECT_EQ(network->InitializeCalls(), 1);
    EXPECT_FALSE(ads->IsInitialized());
    Frames(3);
    EXPECT_TRUE(ads->IsInitialized());
}

// No remote value is set here, so the default wait of 60 seconds applies. Three upgrades satisfy
// the helper's minimum from the start, which leaves the wait as the only reason for a refusal.
TEST_F(AdUtilityTest, TheFirstInterstitialWaitsForTheFirstInterstitialSeconds) {
    StartAds();
    Upgrades(3);

    // One second short: nothing is shown and the three upgrades stay counted for the next try.
    PlayUntil(59);
    helper->TriggerInter();
    EXPECT_EQ(network->InterstitialsShown(), 0);
    EXPECT_EQ(helper->UpgradeCounter(), 3);

    PlayUntil(60);
    int finished = 0;
    // No frame runs between the trigger and the checks, so the show, the finish notice and the
    // reset of the count must all happen inside TriggerInter.
    AdUtility::OnInterFinished(scene).Add(stats, [&]() { ++finished; });
    helper->TriggerInter();
    EXPECT_EQ(network->InterstitialsShown(), 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ads->LastInterTime(), 60);
    EXPECT_EQ(helper->UpgradeCounter(), 0);

    // The next one at least the same time later.
    Upgrades(3);
    // The wait runs from the last interstitial shown, at 60: 119 - 60 = 59 is too early and 120 -
    // 60 = 60 is enough. The refused try at 119 does not start the wait again.
    PlayUntil(119);
    helper->TriggerInter();
    EXPECT_EQ(network->InterstitialsShown(), 1);
    PlayUntil(120);
    helper->TriggerInter();
    EXPECT_EQ(network->InterstitialsShown(), 2);
}

// A stored count of 0 makes the coming session the first one. Only then does the remote switch
// matter; with 1 or 5 stored sessions the advert is shown although the switch says False.
TEST_F(AdUtilityTest, TheFirstPlaySessionShowsInterstitialsOnlyWhenAllowed) {
    const struct {
        int storedSessions;  // before this program start
        const char* displayFirstSession;
        int shown;
    } cases[] = {{0, "False", 0}, {0, "True", 1}, {1, "False", 1}, {5, "False", 1}};
    // With no wait at all, the session rule alone decides each case.
    SetRemoteDefault("FIRST_INTERSTITIAL_SECONDS", "0");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedSessions) + " " + c.displayFirstSession);
        SetRemoteDefault("DISPLAY_FIRST_SESSION_INTERSTITIAL", c.displayFirstSession);
        MeroPrefAdapter::SetInt(foundation::GameStats::SESSION_COUNT_KEY, c.storedSessions);
        // The network outlives every StopAds and its counter keeps growing, so each case compares
        // with the value at its own start.
        const int shownBefore = network->InterstitialsShown();
        StartAds();

        PlayUntil(30);
        // Asks the gateway directly, past the helper, so no upgrades are needed.
        ads->DisplayInterstitial();
        EXPECT_EQ(network->InterstitialsShown() - shownBefore, c.shown);

        StopAds();
    }
}

// With the wait at zero, only the upgrade minimum and the network's fill can refuse. Two upgrades
// are below the minimum of 3; the third reaches it, but without an advert to show the count stays
// at 3, so a later trigger succeeds with no new upgrade.
TEST_F(AdUtilityTest, UpgradesMustReachTheMinimumAndARefusedInterstitialKeepsTheCount) {
    SetRemoteDefault("FIRST_INTERSTITIAL_SECONDS", "0");
    StartAds();
    EXPECT_EQ(helper->MinUpgradeCount(), 3);

    Upgrades(2);
    helper->TriggerInter();
    EXPECT_EQ(network->InterstitialsShown(), 0);

    Upgrades(1);
    network->SetInterstitialFill(false);
    helper->TriggerInter();
    EXPECT_EQ(network->InterstitialsShown(), 0);
    EXPECT_EQ(helper->UpgradeCounter(), 3);

    network->SetInterstitialFill(true);
    helper->TriggerInter();
    EXPECT_EQ(network->InterstitialsShown(), 1);
    EXPECT_EQ(helper->UpgradeCounter(), 0);
    // The show set the count to 0, and 0 is below 3, so an immediate second trigger shows nothing.
    helper->TriggerInter();
    EXPECT_EQ(network->InterstitialsShown(), 1);
}

// Upgrades made while the helper is disabled are lost, not saved up: five while off and one while
// on give a count of 1.
TEST_F(AdUtilityTest, ADisabledHelperCountsNothing) {
    StartAds();
    helper->SetEnabled(false);
    Upgrades(5);
    EXPECT_EQ(helper->UpgradeCounter(), 0);
    helper->SetEnabled(true);
    Upgrades(1);
    EXPECT_EQ(helper->UpgradeCounter(), 1);
}

// The rewarded advert finishes at 50 seconds. With the reset on, the wait starts again there: 60 -
// 50 = 10 refuses and 110 - 50 = 60 shows. With it off, 60 - 0 = 60 shows at once, and then 110 -
// 60 = 50 is too early, so the total stays at 1.
TEST_F(AdUtilityTest, AFinishedRewardedAdvertRestartsTheInterstitialWaitWhenSoSet) {
    const struct {
        const char* reset;
        int shownAt60;
        int shownAt110;
    } cases[] = {{"True", 0, 1}, {"False", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reset);
        SetRemoteDefault("REWARDED_RESET_INTER_CD", c.reset);
        network->GetSettings() = TestAdNetwork::Settings{};
        StartAds();
        const int shownBefore = network->InterstitialsShown();

        PlayUntil(50);
        Calls calls;
        Request(RewardedPlacement::Booster, calls);
        EXPECT_EQ(calls.success, 1);

        PlayUntil(60);
        ads->DisplayInterstitial();
        EXPECT_EQ(network->InterstitialsShown() - shownBefore, c.shownAt60);
        PlayUntil(110);
        ads->DisplayInterstitial();
        EXPECT_EQ(network->InterstitialsShown() - shownBefore, c.shownAt110);

        StopAds();
    }
}

TEST_F(AdUtilityTest, ASkippedBoosterAdvertPaysNothingAndIsReportedAsSkipped) {
    StartAds();
    network->SetRewardedResult(RewardedResult::Skipped);
    Calls calls;
    Request(RewardedPlacement::Booster, calls);

    // The advert did open, so the start action runs even though the player skipped it; a skip then
    // takes the failure action.
    EXPECT_EQ(calls.start, 1);
    EXPECT_EQ(calls.success, 0);
    EXPECT_EQ(calls.failed, 1);
    ASSERT_EQ(analytics.Count("rw_Booster_skipped"), 1);
    EXPECT_EQ(analytics.Last("rw_Booster_skipped")->level, 2);
    EXPECT_EQ(analytics.Count("rw_Booster_success"), 0);
}

TEST_F(AdUtilityTest, TheReportedLevelStopsAtTheHighestNumber) {
    // An edited save's level index, one below the top and the top itself.
    StartAds();
    // The reported level is the index plus one. For the largest int minus one that gives the
    // largest int; for the largest int the sum would overflow, so the level stays there.
    for (const int index : {std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(index);
        runInfo->levelIndex = index;
        analytics.Clear();
        Calls calls;
        Request(RewardedPlacement::Booster, calls);
        const platform::AnalyticsEvent* impression = analytics.Last("rw_ad_impression");
        ASSERT_NE(impression, nullptr);
        EXPECT_EQ(impression->level, std::numeric_limits<int>::max());
    }
}

// The event name is built from the placement and the result. Skipped and Failed share the failure
// action and differ only in their event.
TEST_F(AdUtilityTest, EachResultCallsItsActionAndSendsItsEvent) {
    const struct {
        RewardedResult result;
        RewardedPlacement placement;
        const char* event;
        int success;
        int failed;
    } cases[] = {
        {RewardedResult::Finished, RewardedPlacement::Booster, "rw_Booster_success", 1, 0},
        {RewardedResult::Finished, RewardedPlacement::Income, "rw_Income_success", 1, 0},
        {RewardedResult::Skipped, RewardedPlacement::Income, "rw_Income_skipped", 0, 1},
        {RewardedResult::Failed, RewardedPlacement::Other, "rw_Other_failed", 0, 1},
    };
    StartAds();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        analytics.Clear();
        network->SetRewardedResult(c.result);
        Calls calls;
        Request(c.placement, calls);
        EXPECT_EQ(calls.success, c.success);
        EXPECT_EQ(calls.failed, c.failed);
        EXPECT_EQ(analytics.Count(c.event), 1);
        EXPECT_EQ(analytics.Count("rw_ad_impression"), 1);
        // The impression and the result event make two in total, so nothing else may be sent for
        // one advert.
        EXPECT_EQ(analytics.Events().size(), 2u);
    }
}

TEST_F(AdUtilityTest, TheImpressionGoesToAnalyticsAndTheSocialSdk) {
    StartAds();
    Calls calls;
    Request(RewardedPlacement::Income, calls, platform::AnalyticsParameters{{"offer", "30K"}});

    const platform::AnalyticsEvent* impression = analytics.Last("rw_ad_impression");
    ASSERT_NE(impression, nullptr);
    EXPECT_EQ(impression->level, 2);
    EXPECT_EQ(impression->parameters.at("custom_data"), "Income");

    // The social SDK gets its own form of the event: level and placement travel as the parameters
    // `level` and `type`, while analytics has the level as a field and the placement under
    // `custom_data`.
    ASSERT_EQ(socialSink.Count("rw_ad_impression"), 1);
    const platform::AnalyticsEvent& socialEvent = socialSink.Events()[0];
    EXPECT_EQ(socialEvent.parameters.at("level"), 2);
    EXPECT_EQ(socialEvent.parameters.at("type"), "Income");
    EXPECT_FLOAT_EQ(socialEvent.parameters.at("value_to_sum").get<float>(), 1.0f);

    // The caller's parameters travel with the result event, marked with the placement.
    const platform::AnalyticsEvent* success = analytics.Last("rw_Income_success");
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->parameters.at("offer"), "30K");
    EXPECT_EQ(success->parameters.at("custom_data"), "Income");
}

// A ready network with nothing to show must answer the caller: one notice and one failure call. As
// no advert opened, there is no start call and no impression event.
TEST_F(AdUtilityTest, WithoutAnAdvertToShowTheNoticeAndTheFailureActionFollow) {
    StartAds();
    network->SetRewardedFill(false);
    Calls calls;
    Request(RewardedPlacement::Booster, calls);

    EXPECT_EQ(notice->texts, std::vector<std::string>{"AD IS NOT READY"});
    EXPECT_EQ(calls.start, 0);
    EXPECT_EQ(calls.failed, 1);
    EXPECT_EQ(calls.success, 0);
    EXPECT_TRUE(analytics.Events().empty());
    EXPECT_EQ(network->RewardedShown(), 0);
}

// Unlike the case of a ready network without an advert, the caller gets no failure call here, so
// code that asks this early must not wait for an answer.
TEST_F(AdUtilityTest, BeforeTheNetworkIsReadyRequestsAreIgnoredSilently) {
    network->GetSettings().initializeDelayFrames = 100;
    StartAds();
    Upgrades(3);
    Calls calls;
    Request(RewardedPlacement::Booster, calls);
    ads->DisplayInterstitial();

    EXPECT_EQ(calls.start + calls.failed + calls.success, 0);
    EXPECT_TRUE(notice->texts.empty());
    EXPECT_TRUE(analytics.Events().empty());
    EXPECT_TRUE(network->ShownAdverts().empty());
}

// kWaitForClose keeps the first advert open until CloseAdvert. The second request is turned away
// with the notice and its failure action, and it must not replace the first one's callbacks, which
// still receive the result.
TEST_F(AdUtilityTest, OneRewardedAdvertAtATime) {
    StartAds();
    network->SetResultDelayFrames(TestAdNetwork::kWaitForClose);
    Calls first;
    Calls second;
    Request(RewardedPlacement::Booster, first);
    Request(RewardedPlacement::Income, second);  // the first is still on screen

    EXPECT_EQ(second.failed, 1);
    EXPECT_EQ(notice->texts.size(), 1u);
    network->CloseAdvert(RewardedResult::Finished);
    EXPECT_EQ(first.success, 1);
    EXPECT_EQ(second.success, 0);
    EXPECT_EQ(analytics.Count("rw_Booster_success"), 1);
}

TEST_F(AdUtilityTest, TheResultMayComeFramesLater) {
    StartAds();
    network->SetResultDelayFrames(3);
    Calls calls;
    Request(RewardedPlacement::Booster, calls);
    Frames(2);
    EXPECT_EQ(calls.success, 0);
    Frames(1);
    EXPECT_EQ(calls.success, 1);
}

// The number 7 lies outside the enum, so neither the success nor the failure action may run. The
// one event left is the impression, which shows that it does not depend on the result.
TEST_F(AdUtilityTest, AnUnknownResultIsLoggedAndCallsNothing) {
    StartAds();
    network->SetResultDelayFrames(TestAdNetwork::kWaitForClose);
    Calls calls;
    Request(RewardedPlacement::Booster, calls);
    platform::LogCapture log(platform::LogLevel::Error);
    network->CloseAdvert(static_cast<RewardedResult>(7));

    EXPECT_TRUE(log.Contains("Result Not Defined Booster:7", platform::LogLevel::Error));
    EXPECT_EQ(calls.failed + calls.success, 0);
    EXPECT_EQ(analytics.Count("rw_ad_impression"), 1);
    EXPECT_EQ(analytics.Events().size(), 1u);
}

// The network service stays while its first gateway is destroyed. The second one has to be ready
// after its single starting frame, and a complete rewarded request through it proves that it
// works.
TEST_F(AdUtilityTest, AGatewayMadeAfterTheNetworkWasReadyIsReadyToo) {
    StartAds();
    scene.Destroy(&ads->GetGameObject());
    Frames(1);

    ads = Add<AdUtility>("ads again");
    Frames(1);
    EXPECT_TRUE(ads->IsInitialized());
    Calls calls;
    Request(RewardedPlacement::Booster, calls);
    EXPECT_EQ(calls.success, 1);
}

// The advert is still open when its gateway is destroyed. Closing it afterwards must neither run
// the old callbacks nor send a result event.
TEST_F(AdUtilityTest, AResultAfterTheGatewayIsGoneReachesNobody) {
    StartAds();
    network->SetResultDelayFrames(TestAdNetwork::kWaitForClose);
    Calls calls;
    Request(RewardedPlacement::Booster, calls);
    scene.Destroy(&ads->GetGameObject());
    Frames(1);

    network->CloseAdvert(RewardedResult::Finished);
    EXPECT_EQ(calls.success, 0);
    EXPECT_EQ(analytics.Count("rw_Booster_success"), 0);
}

}  // namespace
}  // namespace carlot::economy
