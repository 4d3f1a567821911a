/*
 * Feeds task tables to the reader as plain text and checks which rows survive, which fields they
 * yield and which warnings the others leave in the log. The early tests call the parser, the run
 * filter and the sub-description builder directly, with no scene. The later ones go through Read,
 * with a local table in the defaults and, where a test publishes one, a remote table beside it.
 * There the version last sent to analytics tells which of the two tables was used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/remote_settings.h"
#include "platform/resources.h"
#include "remote/remote_config.h"
#include "support/game_scene.h"
#include "tasks/task_csv_reader.h"

namespace carlot::tasks {
namespace {

using platform::LogCapture;
using platform::LogLevel;

// The table version is the last header cell, here a quoted 7 that must still be read as a number.
// The header counts as row 1, so the first task below it is row 2 in the warnings.
const std::string kHeader = "Id,Description,Station,Cost,Currency,Bonus,Amount,\"7\"";

// Reduces a table to its ids in table order, so that one comparison shows which rows were kept and
// that their order held.
std::vector<std::string> Ids(const std::vector<TaskData>& tasks) {
    std::vector<std::string> ids;
    for (const TaskData& task : tasks) {
        ids.push_back(task.TaskId);
    }
    return ids;
}

// The same three rows must give the same tasks under both separators, with quoted and bare cells
// mixed.
TEST(TaskCsvReaderTest, RowsReadTheSameWithLineBreaksOrBars) {
    const std::string rows[] = {
        "r0_a,More customers,All,7.5,Cash,IncreaseCustomer,1",
        "\"r0_b\",\"Quick wash\",Washing,1.5E2,Cash,DecreaseCooldown,0.8,ignored,cells",
        "r1_a,Faster cars,All,2E3,Gem,MultiplyCarSpeed,1.25"};
    // Mixes CRLF, a blank line and a lone CR. The bar form has a doubled and a trailing bar
    // instead, and none of these may produce an extra task.
    const std::string byLines = kHeader + "\r\n" + rows[0] + "\n\n" + rows[1] + "\r" + rows[2];
    const std::string byBars = kHeader + "|" + rows[0] + "||" + rows[1] + "|" + rows[2] + "|";
    for (const std::string& text : {byLines, byBars}) {
        const TaskCsvReader::Table table = TaskCsvReader::Parse(text, "task_csv");
        EXPECT_EQ(table.version, 7);
        ASSERT_EQ(table.tasks.size(), 3u);
        const TaskData& quick = table.tasks[1];
        EXPECT_EQ(quick.TaskId, "r0_b");
        EXPECT_EQ(quick.Description, "Quick wash");
        EXPECT_EQ(quick.RequestType, RequestType::Washing);
        // The cell 1.5E2 becomes mantissa 1.5 and exponent 2.
        EXPECT_EQ(quick.Cost, foundation::IdleNumber(1.5, 2));
        EXPECT_EQ(quick.CurrencyType, CurrencyType::Cash);
        EXPECT_EQ(quick.UpgradeType, UpgradeType::DecreaseCooldown);
        EXPECT_FLOAT_EQ(quick.PrizeAmount, 0.8f);
        // No cell holds this text: it is built from the bonus kind and the station. The two cells
        // after the seventh are ignored.
        EXPECT_EQ(quick.SubDescription, "Washing station work faster");
        EXPECT_EQ(quick.TaskState, TaskState::NotAchieved);
        EXPECT_EQ(table.tasks[2].CurrencyType, CurrencyType::Gem);
    }
}

// Cells are counted after the empty ones are dropped, and a task needs seven. Row r0_a has nine
// with two empty, which leaves seven in the right places. Row r0_b has seven with one empty, which
// leaves six.
TEST(TaskCsvReaderTest, EmptyCellsAreDroppedAndShiftTheFollowingCellsLeft) {
    LogCapture log;
    const auto table = TaskCsvReader::Parse(kHeader +
                                                "\nr0_a,Quick,,Washing,5,,Cash,DecreaseCooldown,0.8"
                                                "\nr0_b,,All,5,Cash,IncreaseCustomer,1"
                                                "\nr0_c,,Gas,Washing,5,Cash,IncreaseWorker,2",
                                            "task_csv");
    // Stops the test here if the count is off, because the checks below index the list.
    ASSERT_EQ(Ids(table.tasks), (std::vector<std::string>{"r0_a", "r0_c"}));
    // Doubled commas do no harm.
    EXPECT_EQ(table.tasks[0].Description, "Quick");
    EXPECT_EQ(table.tasks[0].RequestType, RequestType::Washing);
    EXPECT_EQ(table.tasks[0].UpgradeType, UpgradeType::DecreaseCooldown);
    // An empty description: one cell short, the row is skipped.
    EXPECT_TRUE(log.Contains("task_csv row 3: 6 cells, a task needs 7", LogLevel::Warning));
    // ... or every later cell moves one place left.
    EXPECT_EQ(table.tasks[1].Description, "Gas");
    // Row r0_c has eight cells with one empty. Seven remain, so it passes the count, and Gas,
    // written in the third place, has become the description while Washing is the station.
    EXPECT_EQ(table.tasks[1].RequestType, RequestType::Washing);
    EXPECT_EQ(table.tasks[1].Cost, foundation::IdleNumber(5, 0));
    EXPECT_FLOAT_EQ(table.tasks[1].PrizeAmount, 2.0f);
}

// A bad row costs only itself: each case is followed by the good row r0_ok, which must still be
// read. The warning has to name the row and, where one cell is at fault, that cell, so that a
// table's author can find it.
TEST(TaskCsvReaderTest, MalformedRowsAreSkippedWithTheirRowAndCell) {
    struct Case {
        std::string row;
        std::string warning;
    };
    // Names must match exactly, case included, so 'washing' is refused like 'Washer'. Numbers must
    // fill the whole cell, which rules out '5K' and '1;5'.
    const std::vector<Case> cases{
        {"r0_a,Text,Washer,5,Cash,IncreaseWorker,1", "row 2, cell 3 (station): 'Washer'"},
        {"r0_a,Text,washing,5,Cash,IncreaseWorker,1", "row 2, cell 3 (station): 'washing'"},
        {"r0_a,Text,Washing,5K,Cash,IncreaseWorker,1", "row 2, cell 4 (cost): '5K'"},
        {"r0_a,Text,Washing,5,Coins,IncreaseWorker,1", "row 2, cell 5 (currency): 'Coins'"},
        {"r0_a,Text,Washing,5,Cash,IncreaseWorkers,1", "row 2, cell 6 (bonus kind)"},
        {"r0_a,Text,Washing,5,Cash,IncreaseWorker,1;5", "row 2, cell 7 (bonus amount): '1;5'"},
        {"r0_a,Text,Washing,5,Cash", "row 2: 5 cells"},
        // Counts are whole numbers from 1 to 10: 3e9 customers would wrap the capacity round,
        // a billion workers would freeze the game making them.
        {"r0_a,Text,All,5,Cash,IncreaseCustomer,3e9",
         "row 2, cell 7 (bonus amount): '3e9' is not a whole number from 1 to 10"},
        {"r0_a,Text,Washing,5,Cash,IncreaseHandler,1e9", "cell 7 (bonus amount): '1e9' is not"},
        {"r0_a,Text,Washing,5,Cash,IncreaseWorker,1e9", "cell 7 (bonus amount): '1e9' is not"},
        {"r0_a,Text,All,5,Cash,IncreaseCashier,1e9", "cell 7 (bonus amount): '1e9' is not"},
        {"r0_a,Text,Washing,5,Cash,IncreaseWorker,1.5", "cell 7 (bonus amount): '1.5' is not"},
        {"r0_a,Text,All,5,Cash,IncreaseCustomer,0", "cell 7 (bonus amount): '0' is not"},
        {"r0_a,Text,All,5,Cash,IncreaseCustomer,-2", "cell 7 (bonus amount): '-2' is not"},
        {"r0_a,Text,All,5,Cash,IncreaseCustomer,11", "cell 7 (bonus amount): '11' is not"},
        // Factors lie from 0.1 to 10.
        {"r0_a,Text,All,5,Cash,DecreaseCooldown,0",
         "row 2, cell 7 (bonus amount): '0' is not a factor from 0.1 to 10"},
        {"r0_a,Text,All,5,Cash,DecreaseCooldown,1e-30", "cell 7 (bonus amount): '1e-30' is not"},
        {"r0_a,Text,All,5,Cash,DecreaseCooldown,-1", "cell 7 (bonus amount): '-1' is not"},
        {"r0_a,Text,All,5,Cash,MultiplyYield,1e30", "cell 7 (bonus amount): '1e30' is not"},
        {"r0_a,Text,All,5,Cash,IncreaseWalkingSpeed,0", "cell 7 (bonus amount): '0' is not"},
        {"r0_a,Text,All,5,Cash,MultiplyCarSpeed,100", "cell 7 (bonus amount): '100' is not"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps a warning from an earlier row from satisfying this
        // one.
        LogCapture log;
        const auto table = TaskCsvReader::Parse(kHeader + "\n" + c.row +
                                                    "\nr0_ok,Fine,All,1,Cash,"
                                                    "IncreaseCustomer,1",
                                                "task_csv");
        EXPECT_EQ(Ids(table.tasks), std::vector<std::string>{"r0_ok"}) << c.row;
        EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning)) << c.row;
    }
    LogCapture log;
    // A header whose last cell is no number gives version 0 and a warning, and Parse still returns
    // a table.
    EXPECT_EQ(TaskCsvReader::Parse("Id,Description", "task_csv").version, 0);
    EXPECT_TRUE(log.Contains("task_csv row 1: the header holds no version", LogLevel::Warning));
}

// Both limits are inclusive: counts of 1 and 10 and factors of 0.1 and 10 pass. IncreasePrize is
// not held to the factor range, so 1e30 passes too. As 0.1 has no exact binary form, a float limit
// compared with a cell read as double would wrongly refuse r0_c.
TEST(TaskCsvReaderTest, BonusAmountsAtTheirBoundsAreKept) {
    LogCapture log(LogLevel::Warning);
    const auto table = TaskCsvReader::Parse(kHeader +
                                                "|r0_a,A,All,1,Cash,IncreaseCustomer,1"
                                                "|r0_b,B,Gas,1,Cash,IncreaseWorker,10"
                                                "|r0_c,C,All,1,Cash,DecreaseCooldown,0.1"
                                                "|r0_d,D,All,1,Cash,MultiplyYield,10"
                                                "|r0_e,E,All,1,Cash,IncreasePrize,1e30",
                                            "task_csv");
    EXPECT_EQ(Ids(table.tasks), (std::vector<std::string>{"r0_a", "r0_b", "r0_c", "r0_d", "r0_e"}));
    // Keeping the rows is not enough, they must also pass without a warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// The filter looks for the run id anywhere in the task id, not just at its start. Asking for r1
// therefore also brings r10_a and x_r1, which matters when choosing ids for new runs.
TEST(TaskCsvReaderTest, ARunTakesEveryTaskWhoseIdContainsItsId) {
    const auto table = TaskCsvReader::Parse(
        kHeader +
            "|r1_a,A,All,1,Cash,IncreaseCustomer,1|r10_a,B,All,1,Cash,IncreaseCustomer,1"
            "|x_r1,C,All,1,Cash,IncreaseCustomer,1|r2_a,D,All,1,Cash,IncreaseCustomer,1",
        "task_csv");
    EXPECT_EQ(Ids(TaskCsvReader::ForRun(table.tasks, "r1")),
              (std::vector<std::string>{"r1_a", "r10_a", "x_r1"}));
    // The reverse does not hold: r1_a does not contain r10.
    EXPECT_EQ(Ids(TaskCsvReader::ForRun(table.tasks, "r10")), std::vector<std::string>{"r10_a"});
    EXPECT_TRUE(TaskCsvReader::ForRun(table.tasks, "r7").empty());
}

// The text depends on the bonus kind first, then on the station or the amount. Amounts lose their
// fraction, so a yield factor of 2.5 reads x2, and 1 takes the singular where 3 takes the plural.
// Kinds without a text give an empty string.
TEST(TaskCsvReaderTest, SubDescriptionsFollowBonusKindStationAndAmount) {
    struct Case {
        RequestType station;
        UpgradeType bonus;
        float amount;
        std::string text;
    };
    // Converting a float outside the int range to int is undefined in C++, so 3.136e9 customers
    // must show the largest int, 2147483647.
    const std::vector<Case> cases{
        {RequestType::All, UpgradeType::DecreaseCooldown, 0.8f, "All stations works faster"},
        {RequestType::TireFix, UpgradeType::DecreaseCooldown, 0.8f, "Tire Fix station work faster"},
        {RequestType::Washing, UpgradeType::IncreaseWorker, 1.0f, "+1 worker"},
        {RequestType::All, UpgradeType::IncreaseCashier, 3.0f, "+3 workers"},
        {RequestType::All, UpgradeType::MultiplyYield, 2.5f, "All profit x2"},
        {RequestType::BodyKit, UpgradeType::MultiplyYield, 3.0f, "Body Kit profit x3"},
        {RequestType::All, UpgradeType::IncreaseCustomer, 1.0f, "+1 customer"},
        {RequestType::All, UpgradeType::IncreaseCustomer, 2.0f, "+2 customers"},
        {RequestType::All, UpgradeType::IncreaseWalkingSpeed, 1.2f, "All units walks faster"},
        {RequestType::All, UpgradeType::MultiplyCarSpeed, 1.2f, "Cars goes faster"},
        {RequestType::Gas, UpgradeType::IncreaseHandler, 1.0f, ""},
        {RequestType::Gas, UpgradeType::IncreasePrize, 1.0f, ""},
        // Amounts beyond the int range (the reader refuses such counts; factors may be any).
        {RequestType::Gas, UpgradeType::IncreasePrize, 3.136e9f, ""},
        {RequestType::All, UpgradeType::DecreaseCost, -1e30f, ""},
        {RequestType::All, UpgradeType::IncreaseCustomer, 3.136e9f, "+2147483647 customers"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TaskData::MakeSubDescription(c.station, c.bonus, c.amount), c.text) << c.text;
    }
}

/* The reader inside a scene: the local table in the defaults, the remote one published. */
class TaskTableSourceTest : public test::GameSceneTest {
protected:
    // The config instance is dropped first, so that one left by an earlier test does not answer
    // with its own table. The local table is given as a list of lines and carries version 3.
    TaskTableSourceTest() {
        scene.Services().Set<platform::Resources>(&resources);
        remote::BaseRemoteConfig::ResetInstance();
        platform::Json defaults = {
            {"RemoteConfigList",
             {{{"Key", "task_csv"},
               {"Value",
                {"Id,D,S,C,Cu,B,A,3", "r0_local,Local,All,5,Cash,IncreaseCustomer,1",
                 "r1_local,Local,All,5,Cash,IncreaseCustomer,1"}}}}}};
        resources.Override(remote::BaseRemoteConfig::kAssetName, defaults.dump());
    }
    // Leaves no instance behind that was filled from this test's tables.
    ~TaskTableSourceTest() override { remote::BaseRemoteConfig::ResetInstance(); }

    // The remote key carries the game version after task_csv_v, unlike the plain task_csv of the
    // defaults. The provider is kept in a member because the scene is handed its address and uses
    // it after this call.
    void Publish(const std::string& table) {
        remoteValues = platform::JsonRemoteSettings(
            platform::Json{{std::string("task_csv_v") + CARLOT_VERSION, table}});
        scene.Services().Set<platform::IRemoteSettingsProvider>(&remoteValues);
    }
    // Gives -1 both when no event was sent and when the event has no version, so neither can pass
    // for a real version such as 3 or 9.
    int LastVersion() const {
        const platform::AnalyticsEvent* event = analytics.Last("TaskCsvVersion");
        return event != nullptr ? event->parameters.value("version", -1) : -1;
    }

    platform::Resources resources{"/nonexistent-carlot-data"};
    platform::JsonRemoteSettings remoteValues;
};

// Both tables have a row for r0, so the id and version 9 together prove that the remote one was
// chosen.
TEST_F(TaskTableSourceTest, RemoteTableWinsAndReportsItsVersion) {
    Publish("Id,D,S,C,Cu,B,A,9|r0_remote,Remote,All,5,Cash,IncreaseCustomer,1");
    EXPECT_EQ(Ids(TaskCsvReader::Read("o0", "r0")), std::vector<std::string>{"r0_remote"});
    EXPECT_EQ(LastVersion(), 9);
}

// The fallback is decided per run, not per table. The remote r0 row names an unknown station and
// is skipped, which leaves r0 without tasks, while the r1 row of the same table is good.
TEST_F(TaskTableSourceTest, RemoteTableWithoutValidRowsForTheRunFallsBackToTheLocalOne) {
    Publish(
        "Id,D,S,C,Cu,B,A,9|r0_remote,Remote,Nowhere,5,Cash,IncreaseCustomer,1|"
        "r1_remote,Remote,All,5,Cash,IncreaseCustomer,1");
    LogCapture log;
    EXPECT_EQ(Ids(TaskCsvReader::Read("o0", "r0")), std::vector<std::string>{"r0_local"});
    EXPECT_TRUE(log.Contains("task_csv has no valid task for run r0", LogLevel::Warning));
    // The reported version is that of the table in use, 3 for the local one, not the 9 of the
    // table that was passed over.
    EXPECT_EQ(LastVersion(), 3);
    // The run with valid remote rows keeps them.
    EXPECT_EQ(Ids(TaskCsvReader::Read("o0", "r1")), std::vector<std::string>{"r1_remote"});
}

TEST_F(TaskTableSourceTest, WithoutRemoteValueTheLocalTableIsRead) {
    EXPECT_EQ(Ids(TaskCsvReader::Read("o0", "r1")), std::vector<std::string>{"r1_local"});
    EXPECT_EQ(LastVersion(), 3);
    // A run that the table does not mention gives an empty list.
    EXPECT_TRUE(TaskCsvReader::Read("o0", "r5").empty());
}

}  // namespace
}  // namespace carlot::tasks
