/*
 * Cross-checks the shipped design data: the game tree, run assets, upgrade tables, lot layouts,
 * task table and remote defaults have to agree with one another. The fixture sets up a playing
 * scene, and Tree() hands out the outer runs and their runs, whose ids are the keys for the other
 * readers. The tests on run data therefore walk outer run, run, then station, and put those names
 * into the failure messages. ASSERT stands where later lines dereference or index the value;
 * EXPECT records the failure and goes on, so one pass can list several data errors.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/singletons.h"
#include "gameplay/gameplay_data.h"
#include "gameplay/run_asset_data.h"
#include "parking/lot_layout.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "remote/remote_config.h"
#include "tasks/task_csv_reader.h"
#include "tasks/upgrade_csv_reader.h"

namespace carlot::gameplay {
namespace {

using platform::LogCapture;
using platform::LogLevel;

// Compares a number with its own normalized form. IsValid() comes first and && stops there when it
// is false, so an invalid number is not normalized.
bool IsNormal(const foundation::IdleNumber& n) {
    return n.IsValid() && n == n.Normalized();
}

/* The design data as shipped in the data folder. */
class ShippedDataTest : public ::testing::Test {
protected:
    // A scene without a data folder service: assets come from the shipped data folder.
    platform::Scene scene;
    // Built from the scene and so declared after it: members are destroyed in reverse order, which
    // ends the playing scope before its scene goes away.
    platform::Scene::Playing playing{scene};

    // Without the asset the caller gets an empty tree. It is static, so the returned reference
    // outlives the call, and loops over the runs simply do nothing after the failure recorded
    // here.
    const Gameplay& Tree() {
        const LocalGameplayData* data = LocalGameplayData::Instance();
        // EXPECT because the fatal ASSERT macros return without a value and do not compile in a
        // function that returns a reference.
        EXPECT_NE(data, nullptr) << "data/game_data.json";
        static const Gameplay none;
        return data != nullptr ? data->GetGameplay() : none;
    }
};

TEST_F(ShippedDataTest, GameDataTreeHasOuterRunsOfRunsStartingAtR0) {
    const Gameplay& tree = Tree();
    ASSERT_GE(tree.outerRunList.size(), 2u);
    EXPECT_EQ(tree.GetFirstRunId(), "r0");
    // Shared by the outer runs, so a run id has to be unique in the whole tree and not just within
    // its outer run.
    std::set<std::string> ids;
    size_t runs = 0;
    for (const OuterRunData& outer : tree.outerRunList) {
        EXPECT_FALSE(outer.runDataList.empty()) << outer.outerRunId;
        for (const RunData& run : outer.runDataList) {
            ++runs;
            EXPECT_TRUE(ids.insert(run.runId).second) << "run id twice: " << run.runId;
            EXPECT_TRUE(IsNormal(run.completeCost) && !run.completeCost.IsNegative() &&
                        !run.completeCost.IsZero())
                << run.runId;
            // The tree has to leave the stations out; the tests below take them from the run's
            // upgrade table.
            EXPECT_TRUE(run.upgradableDataList.empty()) << run.runId;
        }
    }
    // Counted across the outer runs: two with two runs each pass, and so do one with three and one
    // with a single run.
    EXPECT_GE(runs, 4u);
}

TEST_F(ShippedDataTest, EveryRunHasAnAssetRecordAndALotForEachStation) {
    const RunBaseSo* assets = RunBaseSo::Instance();
    ASSERT_NE(assets, nullptr) << RunBaseSo::kAssetName;
    for (const OuterRunData& outer : Tree().outerRunList) {
        EXPECT_NE(assets->GetOuterRun(outer.outerRunId), nullptr) << outer.outerRunId;
        for (const RunData& run : outer.runDataList) {
            const RunAssetData* asset = assets->GetRun(run.runId);
            // Fatal, as the record is dereferenced from here on; the outer run's record above is
            // just looked up.
            ASSERT_NE(asset, nullptr) << run.runId;
            EXPECT_FALSE(asset->title.empty()) << run.runId;
            // The bounds are a low and a high end. The strict comparison refuses swapped ends as
            // well as an empty range.
            EXPECT_LT(asset->bounds.x, asset->bounds.y) << run.runId;
            // A single weight may be zero but the sum may not: 0, 3, 0 passes, while 0, 0, 0 or an
            // empty list fails.
            int weights = 0;
            for (const auto& weight : asset->VehicleWeights) {
                EXPECT_GE(weight.Value, 0) << run.runId;
                weights += weight.Value;
            }
            EXPECT_GT(weights, 0) << run.runId;

            // Filled by both readers in turn; each result is asserted before the next call, so the
            // printed text belongs to the call that failed.
            std::string error;
            const auto stations =
                tasks::UpgradeCsvReader::TryRead(run.runId, outer.outerRunId, &error);
            ASSERT_TRUE(stations.has_value()) << error;
            const auto lot =
                parking::LoadLotLayout(foundation::DataAssetResources(), run.runId, error);
            ASSERT_TRUE(lot.has_value()) << error;
            std::vector<RequestType> lotStations;
            for (const parking::LotStation& station : lot->stations) {
                // Parking is left out of the comparison because upgrade tables may not list it,
                // which the next test checks.
                if (station.requestType != RequestType::Park) {
                    lotStations.push_back(station.requestType);
                }
            }
            std::vector<RequestType> tableStations;
            for (const UpgradableData& station : *stations) {
                tableStations.push_back(station.requestType);
            }
            // Vectors compare element by element, so order and repeats matter too: a table with
            // Washing, Gas does not match a lot with Gas, Washing.
            EXPECT_EQ(tableStations, lotStations) << run.runId << ": table and lot disagree";
        }
    }
}

TEST_F(ShippedDataTest, UpgradeTablesAreWellFormedWithNormalNumbersAndACurve) {
    // Carried from run to run in tree order, also across outer runs. Starting at 0 lets the first
    // run pass; 4, 5, 5 stations pass, 5 then 4 fails at the second run.
    size_t previousStations = 0;
    for (const OuterRunData& outer : Tree().outerRunList) {
        for (const RunData& run : outer.runDataList) {
            std::string error;
            const auto stations =
                tasks::UpgradeCsvReader::TryRead(run.runId, outer.outerRunId, &error);
            ASSERT_TRUE(stations.has_value()) << error;
            EXPECT_GE(stations->size(), 4u) << run.runId;
            EXPECT_GE(stations->size(), previousStations) << run.runId << " offers fewer stations";
            previousStations = stations->size();
            // New for each run: a station kind may come back in another run but not twice in the
            // same table.
            std::set<RequestType> seen;
            for (const UpgradableData& station : *stations) {
                const std::string where =
                    run.runId + " " + std::string(EnumName(station.requestType));
                EXPECT_NE(station.requestType, RequestType::Park) << where;
                EXPECT_NE(station.requestType, RequestType::All) << where;
                EXPECT_NE(station.requestType, RequestType::None) << where;
                EXPECT_TRUE(seen.insert(station.requestType).second) << where << " twice";
                EXPECT_TRUE(IsNormal(station.unlockCost)) << where;
                ASSERT_GE(station.upgradeLevelDataList.size(), 25u) << where;
                // Summed over the levels of one station, so the check after the loop needs just
                // one level that grants a slot.
                int handlers = 0;
                for (size_t i = 0; i < station.upgradeLevelDataList.size(); ++i) {
                    const UpgradeLevelData& level = station.upgradeLevelDataList[i];
                    // Messages count levels from 1 while the data counts from 0: "level 1" in a
                    // failure is the entry whose level field is 0.
                    const std::string at = where + " level " + std::to_string(i + 1);
                    EXPECT_EQ(level.level, static_cast<int>(i)) << at;
                    EXPECT_TRUE(IsNormal(level.cost) && !level.cost.IsZero() &&
                                !level.cost.IsNegative())
                        << at;
                    // Fatal because both yields are indexed below. It also covers the entry
                    // before, whose size was asserted on the previous pass.
                    ASSERT_EQ(level.yields.size(), 2u) << at;
                    EXPECT_GT(level.yields[0].Value, 0.0f) << at << ": service seconds";
                    EXPECT_GT(level.yields[1].Value, 0.0f) << at << ": prize";
                    // The first level has no predecessor. Cost and prize have to rise strictly,
                    // whereas service seconds may stay level but not grow: 5.0, 5.0, 4.5 passes
                    // and 4.5, 5.0 fails.
                    if (i > 0) {
                        const UpgradeLevelData& before = station.upgradeLevelDataList[i - 1];
                        EXPECT_GT(level.cost, before.cost) << at << ": prices rise";
                        EXPECT_GT(level.yields[1].Value, before.yields[1].Value) << at;
                        EXPECT_LE(level.yields[0].Value, before.yields[0].Value) << at;
                    }
                    // A level without a bonus list counts as one with no bonuses. value_or returns
                    // a temporary vector, which the range-for keeps alive until the loop ends.
                    for (const EventUpgradeData& bonus :
                         level.eventUpgradeDataList.value_or(std::vector<EventUpgradeData>{})) {
                        EXPECT_TRUE(bonus.upgradeType == UpgradeType::IncreaseHandler ||
                                    bonus.upgradeType == UpgradeType::IncreaseWorker ||
                                    bonus.upgradeType == UpgradeType::MultiplyYield)
                            << at;
                        // Counts bonus entries and not their amounts, so one bonus of 2 adds 1
                        // here. The slot grant test further down adds up the amounts.
                        handlers += bonus.upgradeType == UpgradeType::IncreaseHandler ? 1 : 0;
                    }
                }
                EXPECT_GE(handlers, 1) << where << " never gains a slot";
            }
            // The first station can be opened with the start cash.
            EXPECT_LE(stations->front().unlockCost, foundation::IdleNumber(6.0)) << run.runId;
        }
    }
}

TEST_F(ShippedDataTest, LocalTaskTableGivesEveryRunTasksOfEveryKind) {
    const std::string table =
        remote::BaseRemoteConfig::Get().GetLocalString(remote::RemoteKey::task_csv);
    // Opened after the table text is fetched and before it is parsed, so the line count checked
    // next covers the parser's messages.
    LogCapture log(LogLevel::Warning);
    const tasks::TaskCsvReader::Table parsed = tasks::TaskCsvReader::Parse(table, "task_csv");
    // The message reads front() just when there is a line, since front() of an empty vector is
    // undefined.
    EXPECT_EQ(log.lines.size(), 0u) << (log.lines.empty() ? "" : log.lines.front().text);
    EXPECT_GE(parsed.version, 1);

    // Compared for equality with the kinds found in a run: a run that lacks one of these fails,
    // and so does a run with a kind outside this set.
    const std::set<UpgradeType> kinds{
        UpgradeType::DecreaseCooldown,     UpgradeType::MultiplyYield,
        UpgradeType::IncreaseCashier,      UpgradeType::IncreaseHandler,
        UpgradeType::IncreaseWorker,       UpgradeType::IncreaseCustomer,
        UpgradeType::IncreaseWalkingSpeed, UpgradeType::MultiplyCarSpeed};
    // Task ids have to be unique over the whole table, so this set is not reset between runs.
    std::set<std::string> ids;
    for (const OuterRunData& outer : Tree().outerRunList) {
        for (const RunData& run : outer.runDataList) {
            const auto stations = tasks::UpgradeCsvReader::Read(run.runId, outer.outerRunId);
            // A task may aim at All instead of one station, so All counts as known beside the
            // stations of the run's own table.
            std::set<RequestType> runStations{RequestType::All};
            for (const UpgradableData& station : stations) {
                runStations.insert(station.requestType);
            }
            const auto own = tasks::TaskCsvReader::ForRun(parsed.tasks, run.runId);
            EXPECT_GE(own.size(), 8u) << run.runId;
            std::set<UpgradeType> present;
            for (size_t i = 0; i < own.size(); ++i) {
                const tasks::TaskData& task = own[i];
                EXPECT_TRUE(ids.insert(task.TaskId).second) << task.TaskId << " twice";
                EXPECT_TRUE(runStations.count(task.RequestType) != 0) << task.TaskId;
                EXPECT_TRUE(IsNormal(task.Cost) && !task.Cost.IsZero()) << task.TaskId;
                EXPECT_EQ(task.CurrencyType, CurrencyType::Cash) << task.TaskId;
                EXPECT_GT(task.PrizeAmount, 0.0f) << task.TaskId;
                // Neighbours may cost the same: 10, 10, 25 passes, 25, 10 fails. Comparing
                // neighbours is enough to prove the whole list sorted.
                if (i > 0) {
                    EXPECT_GE(task.Cost, own[i - 1].Cost) << task.TaskId << ": cheapest first";
                }
                present.insert(task.UpgradeType);
            }
            EXPECT_EQ(present, kinds) << run.runId;
        }
    }
}

// Every slot a station is ever granted (its unlock, the IncreaseHandler bonuses of its levels
// and the IncreaseHandler tasks of the run) must be a pre-placed slot of its lot that is not on
// yet: a grant beyond them gives nothing.
TEST_F(ShippedDataTest, EveryLotHasASlotForEverySlotGrant) {
    const std::string table =
        remote::BaseRemoteConfig::Get().GetLocalString(remote::RemoteKey::task_csv);
    const tasks::TaskCsvReader::Table parsed = tasks::TaskCsvReader::Parse(table, "task_csv");
    for (const OuterRunData& outer : Tree().outerRunList) {
        for (const RunData& run : outer.runDataList) {
            std::string error;
            const auto lot =
                parking::LoadLotLayout(foundation::DataAssetResources(), run.runId, error);
            ASSERT_TRUE(lot.has_value()) << error;
            const auto tasksOfRun = tasks::TaskCsvReader::ForRun(parsed.tasks, run.runId);
            for (const UpgradableData& station :
                 tasks::UpgradeCsvReader::Read(run.runId, outer.outerRunId)) {
                const std::string where =
                    run.runId + " " + std::string(EnumName(station.requestType));
                int grants = 1;  // the unlock
                // Adds to the unlock, for example: 1 for the unlock, two level bonuses of 1 and
                // one task with a prize of 1 make 4 grants, so the lot needs at least four slots
                // there.
                for (const UpgradeLevelData& level : station.upgradeLevelDataList) {
                    for (const EventUpgradeData& bonus :
                         level.eventUpgradeDataList.value_or(std::vector<EventUpgradeData>{})) {
                        if (bonus.upgradeType == UpgradeType::IncreaseHandler) {
                            // The amount counts, not the entry: a bonus of 2 needs two more slots.
                            // The cast drops a fraction.
                            grants += static_cast<int>(bonus.amount);
                        }
                    }
                }
                for (const tasks::TaskData& task : tasksOfRun) {
                    if (task.UpgradeType == UpgradeType::IncreaseHandler &&
                        task.RequestType == station.requestType) {
                        grants += static_cast<int>(task.PrizeAmount);
                    }
                }
                // Points into the lot's own station list, so it is valid while lot lives; null
                // means that the lot has no such station.
                const parking::LotStation* placed = lot->FindStation(station.requestType);
                ASSERT_NE(placed, nullptr) << where;
                EXPECT_GE(static_cast<int>(placed->slots.size()), grants)
                    << where << ": " << grants << " slot grants";
            }
            // The sums above match a task to a station by its exact kind, so a slot task for All
            // would be added to no station's total. Such a task is refused here.
            for (const tasks::TaskData& task : tasksOfRun) {
                if (task.UpgradeType == UpgradeType::IncreaseHandler) {
                    EXPECT_NE(task.RequestType, RequestType::All)
                        << task.TaskId << ": a slot task names its station";
                }
            }
        }
    }
}

TEST_F(ShippedDataTest, EveryRemoteKeyTheGameReadsHasAParsableLocalDefault) {
    const remote::BaseRemoteConfig& defaults = remote::BaseRemoteConfig::Get();
    // Fatal, since with no entries the lookups below would fail one by one for the same reason.
    ASSERT_FALSE(defaults.RemoteConfigList.empty());
    // Opened before the getters are called, so that the final check sees the error lines they log.
    LogCapture log(LogLevel::Error);
    for (remote::RemoteKey key : remote::ReadRemoteKeys()) {
        EXPECT_NE(defaults.Find(key), nullptr) << remote::EnumName(key);
    }
    // The typed defaults parse (no error line).
    EXPECT_GT(defaults.GetLocalInt(remote::RemoteKey::FIRST_INTERSTITIAL_SECONDS), 0);
    EXPECT_GT(defaults.GetLocalInt(remote::RemoteKey::INTERSTITIAL_MIN_UPGRADE_COUNT), 0);
    const int tip = defaults.GetLocalInt(remote::RemoteKey::tip_chance);
    // Both ends are allowed: 0 and 100 pass.
    EXPECT_TRUE(tip >= 0 && tip <= 100);
    for (remote::RemoteKey key :
         {remote::RemoteKey::investor_offer_first_spawn_delay,
          remote::RemoteKey::investor_offer_spawn_interval,
          remote::RemoteKey::investor_offer_life_time, remote::RemoteKey::camera_scroll_speed,
          remote::RemoteKey::s_handler_multiplier, remote::RemoteKey::s_production_multiplier,
          remote::RemoteKey::s_movement_multiplier}) {
        EXPECT_GT(defaults.GetLocalFloat(key), 0.0f) << remote::EnumName(key);
    }
    // The results are dropped because true and false are equally valid. The calls are made for
    // their side effect: an error line logged while reading the value fails the check below.
    defaults.GetLocalBool(remote::RemoteKey::LUNAR_CONSOLE_ENABLED);
    defaults.GetLocalBool(remote::RemoteKey::DISPLAY_FIRST_SESSION_INTERSTITIAL);
    defaults.GetLocalBool(remote::RemoteKey::REWARDED_RESET_INTER_CD);
    EXPECT_EQ(log.lines.size(), 0u) << (log.lines.empty() ? "" : log.lines.front().text);
}

}  // namespace
}  // namespace carlot::gameplay
