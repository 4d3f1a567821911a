/*
 * Checks how RuntimeUpgradableData reads a list of upgrade levels through a current index and
 * scales the yields by multipliers held in the game context. Station makes level data whose
 * numbers follow from the index, and MultiplierContext keeps the multipliers. Each test binds a
 * runtime object to both, moves the index and reads the values of that level. Data and context are
 * declared first so that they outlive the object that refers to them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "clientsystem/lot_services.h"
#include "gameplay/runtime_upgradable_data.h"
#include "platform/log.h"

namespace carlot::gameplay {
namespace {

/* Permanent multipliers in memory; every replacement is counted. */
class MultiplierContext : public clientsystem::DefaultGameContext {
public:
    std::map<std::pair<UpgradeType, RequestType>, float> stored;
    int sets = 0;
    float GetPermanentMultiplier(UpgradeType u, RequestType r) const override {
        // A pair that was never set counts as 1, which leaves the yield as it is; a default of 0
        // would wipe it out.
        auto it = stored.find({u, r});
        return it != stored.end() ? it->second : 1.0f;
    }
    void SetPermanentMultiplier(UpgradeType u, RequestType r, float m) override {
        stored[{u, r}] = m;
        ++sets;
    }
};

// Level i costs 10 * (i + 1), takes 6 - i seconds and pays 40 + 10 * i, so index 2 gives 30, 4 and
// 60. bonusLevels holds indexes counted from 0.
UpgradableData Station(int levels, std::vector<int> bonusLevels = {}) {
    UpgradableData data;
    data.requestType = RequestType::Painting;
    data.unlockCost = foundation::IdleNumber(250.0);
    for (int i = 0; i < levels; ++i) {
        UpgradeLevelData level;
        level.level = i;
        level.cost = foundation::IdleNumber(10.0 * (i + 1));
        level.yields = {{UpgradeType::DecreaseCooldown, 6.0f - static_cast<float>(i)},
                        {UpgradeType::IncreasePrize, 40.0f + 10.0f * static_cast<float>(i)}};
        if (std::find(bonusLevels.begin(), bonusLevels.end(), i) != bonusLevels.end()) {
            level.eventUpgradeDataList =
                std::vector<EventUpgradeData>{{UpgradeType::IncreaseHandler, 1.0f}};
        }
        data.upgradeLevelDataList.push_back(level);
    }
    return data;
}

TEST(RuntimeUpgradableDataTest, LevelsIndexAndLastLevel) {
    MultiplierContext context;
    const UpgradableData data = Station(3);
    RuntimeUpgradableData runtime(data, context);
    // -1 means that no level has been set yet, so the index must be set before level values are
    // read.
    EXPECT_EQ(runtime.InGameCurrentIndex(), -1);
    EXPECT_EQ(runtime.MaxUpgradeLevel(), 3);
    std::vector<int> changes;
    platform::Object owner;
    runtime.OnUpgradeLevelChanged().Add(&owner, [&](int level) { changes.push_back(level); });
    runtime.SetInGameCurrentIndex(2);
    runtime.UpdateLevel(2);  // setting the same index notifies again
    // The level shown is the index plus one: index 2 is level 3.
    EXPECT_EQ(runtime.InGameCurrentLevel(), 3);
    EXPECT_EQ(changes, (std::vector<int>{2, 2}));
    EXPECT_EQ(runtime.GetCurrentCost(), foundation::IdleNumber(30.0));
    EXPECT_EQ(runtime.GetUnlockCost(), foundation::IdleNumber(250.0));
    EXPECT_EQ(runtime.GetRequestType(), RequestType::Painting);
    EXPECT_EQ(&runtime.GetAllUpgradeLevelData(), &data.upgradeLevelDataList);  // bound, not copied
}

TEST(RuntimeUpgradableDataTest, YieldsCarryThePermanentMultiplier) {
    MultiplierContext context;
    const UpgradableData data = Station(3);
    RuntimeUpgradableData runtime(data, context);
    runtime.SetInGameCurrentIndex(0);
    EXPECT_EQ(runtime.GetCurrentPrize(), foundation::IdleNumber(40.0));
    EXPECT_FLOAT_EQ(runtime.GetProductionTime(), 6.0f);
    context.stored[{UpgradeType::IncreasePrize, RequestType::Painting}] = 2.0f;
    // The multiplier is looked up at each read, so a change in the context shows at once: 40 * 2 =
    // 80. It is kept per yield kind, which is why the time stays at 6.
    EXPECT_EQ(runtime.GetCurrentPrize(), foundation::IdleNumber(80.0));
    EXPECT_FLOAT_EQ(runtime.GetProductionTime(), 6.0f);
    // Replaced, not multiplied.
    runtime.MultiplyYield(UpgradeType::DecreaseCooldown, 0.5f);
    runtime.MultiplyYield(UpgradeType::DecreaseCooldown, 0.5f);
    EXPECT_EQ(context.sets, 2);
    // 6 * 0.5 = 3; multiplying the two calls together would give 1.5.
    EXPECT_FLOAT_EQ(runtime.GetProductionTime(), 3.0f);
}

TEST(RuntimeUpgradableDataTest, EventLevelsAndEventData) {
    MultiplierContext context;
    const UpgradableData data = Station(5, {1, 3});
    RuntimeUpgradableData runtime(data, context);
    // Levels for the UI count from 1, so the indexes 1 and 3 come out as 2 and 4.
    EXPECT_EQ(runtime.GetEventLevelsForUi(), (std::vector<int>{2, 4}));
    runtime.SetInGameCurrentIndex(0);
    EXPECT_EQ(runtime.GetEventData(), nullptr);
    runtime.SetInGameCurrentIndex(1);
    // Stops the test on null, because the next line reads through the pointer.
    ASSERT_NE(runtime.GetEventData(), nullptr);
    EXPECT_EQ(runtime.GetEventData()->front().upgradeType, UpgradeType::IncreaseHandler);
}

TEST(RuntimeUpgradableDataTest, ReadingOutsideTheLevelsGivesZeroWithAnError) {
    MultiplierContext context;
    const UpgradableData data = Station(2);
    RuntimeUpgradableData runtime(data, context);
    platform::LogCapture log;
    // The index is still -1 here, below the first level; 5 further down lies beyond the last of
    // two. Both give a zero value or null and neither is clamped to the nearest level.
    EXPECT_EQ(runtime.GetCurrentPrize(), foundation::IdleNumber());
    EXPECT_FLOAT_EQ(runtime.GetProductionTime(), 0.0f);
    runtime.SetInGameCurrentIndex(5);
    EXPECT_EQ(runtime.GetCurrentCost(), foundation::IdleNumber());
    EXPECT_EQ(runtime.GetEventData(), nullptr);
    EXPECT_TRUE(log.Contains("has no upgrade level", platform::LogLevel::Error));
}

}  // namespace
}  // namespace carlot::gameplay
