/*
 * Checks the profit booster, whose whole state is one stored preference: the second, counted from
 * 2000 in local time, at which it ends. Rewards push that end forward, and the multiplier, time
 * left, percentage and readiness are worked out by comparing it with the device clock. Tests
 * therefore move the manual clock or write the end directly, with no frames to play. The fixture
 * counts the activation and deactivation events posted along the way.
 */
#include "economy/profit_manager.h"

#include <gtest/gtest.h>

#include <climits>

#include "economy/economy_scene.h"
#include "foundation/event_system_manager.h"

namespace carlot::economy {
namespace {

using foundation::EventId;
using foundation::EventSystemManager;
using foundation::IdleNumber;
using foundation::MeroPrefAdapter;

class ProfitManagerTest : public test::EconomySceneTest {
protected:
    ProfitManagerTest() {
        EventSystemManager::ListenEvent(EventId::ProfitBoosterActivated, listener,
                                        [this](const foundation::EventArguments&) { ++activated; });
        EventSystemManager::ListenEvent(
            EventId::ProfitBoosterDeactivated, listener,
            [this](const foundation::EventArguments&) { ++deactivated; });
    }

    /* Puts the booster's end `seconds` from now. */
    void Remaining(int seconds) {
        // Writes the stored end without granting a reward, so no reward is needed to reach an
        // exact time left. The preference is an int, hence the narrowing of the 64-bit Now.
        MeroPrefAdapter::SetInt(ProfitManager::PROFIT_REWARD_TIME_KEY,
                                static_cast<int>(ProfitManager::Now()) + seconds);
    }

    // Initialised after the base fixture's constructor, so the run, clock and remote defaults are
    // already in place.
    ProfitManager& profit = *ProfitManager::Instance();
    platform::GameObject* listener = scene.CreateObject("listener");
    int activated = 0;
    int deactivated = 0;
};

TEST_F(ProfitManagerTest, NowCountsWholeLocalSecondsSince2000) {
    // Milliseconds are dropped, not rounded: 59.999 seconds count as 59.
    clock->Set({2000, 1, 1, 0, 0, 59, 999});
    EXPECT_EQ(ProfitManager::Now(), 59);
    clock->Set({2000, 1, 2, 1, 0, 0, 0});
    EXPECT_EQ(ProfitManager::Now(), 86400 + 3600);
    clock->Set({2024, 5, 1, 12, 0, 0, 0});
    // 8887 days from 2000-01-01 to 2024-05-01.
    EXPECT_EQ(ProfitManager::Now(), int64_t{8887} * 86400 + 12 * 3600);
}

TEST_F(ProfitManagerTest, WithoutABoosterEverythingIsOff) {
    EXPECT_FLOAT_EQ(profit.GetActiveMultiplier(), 1.0f);
    EXPECT_FALSE(profit.IsBoosterActive());
    EXPECT_FLOAT_EQ(profit.GetPercentage(), 0.0f);
    EXPECT_TRUE(profit.IsReady());
    EXPECT_EQ(profit.GetTimeLeft(), 0);
}

TEST_F(ProfitManagerTest, TheFirstRewardRunsFiveMinutesAndASecondAddsFiveAndAHalf) {
    const int64_t start = ProfitManager::Now();
    profit.AddProfitReward();
    EXPECT_EQ(MeroPrefAdapter::GetInt(ProfitManager::PROFIT_REWARD_TIME_KEY), start + 300);
    EXPECT_FLOAT_EQ(profit.GetActiveMultiplier(), 2.0f);
    EXPECT_TRUE(profit.IsBoosterActive());
    EXPECT_EQ(profit.GetTimeLeft(), 300);
    EXPECT_EQ(activated, 1);

    clock->Advance(100.0);
    profit.AddProfitReward();
    // A running booster is extended from its stored end, not from now: 300 + 330 = 630. With 100
    // seconds gone, 530 remain.
    EXPECT_EQ(MeroPrefAdapter::GetInt(ProfitManager::PROFIT_REWARD_TIME_KEY), start + 630);
    EXPECT_EQ(profit.GetTimeLeft(), 530);
    EXPECT_EQ(activated, 2);
}

TEST_F(ProfitManagerTest, ARewardAfterTheBoosterEndedStartsFromNow) {
    profit.AddProfitReward();
    clock->Advance(1000.0);
    EXPECT_FLOAT_EQ(profit.GetActiveMultiplier(), 1.0f);

    // The old end lies 700 seconds in the past; extending from it would give a booster that is
    // already over.
    profit.AddProfitReward();
    EXPECT_EQ(profit.GetTimeLeft(), 300);
}

// The limit is inclusive: 2700 seconds left still allows a reward, 2701 does not. The percentage
// is the time left over 3000 seconds.
TEST_F(ProfitManagerTest, OneMoreRewardIsForSaleUntilMoreThan2700SecondsRemain) {
    const struct {
        int remaining;
        bool ready;
    } cases[] = {{0, true}, {300, true}, {2699, true}, {2700, true}, {2701, false}, {3000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remaining);
        Remaining(c.remaining);
        EXPECT_EQ(profit.IsReady(), c.ready);
        EXPECT_FLOAT_EQ(profit.GetPercentage(), c.remaining / 3000.0f);
    }
    Remaining(4500);
    // The percentage is not capped at 1: 4500 / 3000 = 1.5.
    EXPECT_FLOAT_EQ(profit.GetPercentage(), 1.5f);
}

TEST_F(ProfitManagerTest, TheBoosterFollowsTheDeviceClock) {
    profit.AddProfitReward();

    // Forward past the end: over at once.
    clock->Advance(299.0);
    EXPECT_TRUE(profit.IsBoosterActive());
    clock->Advance(1.0);
    // The end itself is excluded: at exactly 300 seconds the booster is off.
    EXPECT_FALSE(profit.IsBoosterActive());
    EXPECT_EQ(profit.GetTimeLeft(), 0);

    // Back by an hour: the stored end is in the future again.
    clock->Advance(-3600.0);
    // Works only because an ended booster keeps its stored end. The clock now stands 3300 seconds
    // before the reward, so 3300 + 300 = 3600 remain.
    EXPECT_TRUE(profit.IsBoosterActive());
    EXPECT_EQ(profit.GetTimeLeft(), 3600);
}

// GetTimeLeft is more than a getter: whenever nothing remains it posts the deactivation event,
// even if no booster ever ran. Callers that poll it, or listeners that call it, must expect
// repeats.
TEST_F(ProfitManagerTest, AskingTheTimeLeftOfAnEndedBoosterPostsTheEndEveryTime) {
    EXPECT_EQ(profit.GetTimeLeft(), 0);
    EXPECT_EQ(profit.GetTimeLeft(), 0);
    EXPECT_EQ(deactivated, 2);

    profit.AddProfitReward();
    EXPECT_EQ(profit.GetTimeLeft(), 300);
    EXPECT_EQ(deactivated, 2);
}

TEST_F(ProfitManagerTest, TipsAndInvestmentsFollowTheRunAndTheBooster) {
    runInfo->tipProfit = IdleNumber(1.5, 3);
    EXPECT_EQ(profit.GetCurrentTipAmount(), IdleNumber(1.5, 3));
    // The investment is twenty times the current tip, so the booster's doubling carries over: 3K x
    // 20 = 60K below.
    EXPECT_EQ(profit.GetCurrentInvestment(), IdleNumber(3.0, 4));  // 30K

    profit.AddProfitReward();
    EXPECT_EQ(profit.GetCurrentTipAmount(), IdleNumber(3.0, 3));
    EXPECT_EQ(profit.GetCurrentInvestment(), IdleNumber(6.0, 4));

    runInfo->tipProfit = IdleNumber();
    EXPECT_TRUE(profit.GetCurrentInvestment().IsZero());
}

TEST_F(ProfitManagerTest, AFarFutureClockSaturatesTheStoredEnd) {
    clock->Set({2070, 1, 1, 0, 0, 0, 0});  // beyond the int range of seconds since 2000
    profit.AddProfitReward();
    // 2070 begins 25568 days after 2000, or 2,209,075,200 seconds, above the int maximum of
    // 2,147,483,647. The end is clamped there, as a plain cast could turn it negative.
    EXPECT_EQ(MeroPrefAdapter::GetInt(ProfitManager::PROFIT_REWARD_TIME_KEY), INT_MAX);
}

}  // namespace
}  // namespace carlot::economy
