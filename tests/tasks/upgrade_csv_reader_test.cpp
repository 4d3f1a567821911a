/*
 * Parses station upgrade tables from text and checks the stations, levels, prices and bonuses that
 * come out, or the exact place named in the error. A table holds blocks of columns side by side,
 * one per station, and each row below the header adds one level to the blocks. Unlike the task
 * reader, which skips a bad row, this parser refuses the whole table at a fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tasks/upgrade_csv_reader.h"

namespace carlot::tasks {
namespace {

using clientsystem::UpgradableData;

// Reports the parser's own message when a table is refused, then returns an empty list. The size
// check in the caller fails on that instead of reading a missing result.
std::vector<UpgradableData> ParseOk(const std::string& text) {
    std::string error;
    auto stations = UpgradeCsvReader::Parse(text, "CSVs/o0/r0_upgrades.csv", &error);
    EXPECT_TRUE(stations.has_value()) << error;
    return stations.value_or(std::vector<UpgradableData>{});
}

// The cells of a block are station, unlock price, level, service seconds, level price, prize and
// bonuses. Station and unlock price stand in the first row and are left empty below it.
TEST(UpgradeCsvReaderTest, TwoBlocksSideBySideGiveOneLevelPerRowToEach) {
    // The header is quoted as one piece and still splits into fourteen cells, seven for each
    // block. The blank line and the line of spaces add no level, so both stations end with three.
    const std::string table =
        "\"Type,a,b,c,d,e,Events,Type,a,b,c,d,e,Events\"\r\n"
        "Washing,5,1,6,4,2,,\"Gas\",\"1.5E2\",1,5.5,1.2E2,60,IncreaseHandler\r\n"
        ",,2,5.5,4.8,2.2,MultiplyYield;IncreaseWorker,,,2,5,1.4E2,66,\r\n"
        "\r\n"
        "  \n"
        ",,3,5,5.76,2.42,;;IncreaseHandler;,,,3,4.5,1.7E2,72.6,\n";
    const auto stations = ParseOk(table);
    ASSERT_EQ(stations.size(), 2u);

    const UpgradableData& washing = stations[0];
    EXPECT_EQ(washing.requestType, RequestType::Washing);
    EXPECT_EQ(washing.unlockCost, foundation::IdleNumber(5, 0));
    ASSERT_EQ(washing.upgradeLevelDataList.size(), 3u);
    const auto& level1 = washing.upgradeLevelDataList[1];
    // Levels count from 0: the second row is level 1 although its cell says 2.
    EXPECT_EQ(level1.level, 1);
    EXPECT_EQ(level1.cost, foundation::IdleNumber(4.8, 0));
    ASSERT_EQ(level1.yields.size(), 2u);
    // The service seconds are stored under DecreaseCooldown and the prize under IncreasePrize, in
    // this order. Row two gives 5.5 and 2.2.
    EXPECT_EQ(level1.yields[0].Key, UpgradeType::DecreaseCooldown);
    EXPECT_FLOAT_EQ(level1.yields[0].Value, 5.5f);
    EXPECT_EQ(level1.yields[1].Key, UpgradeType::IncreasePrize);
    EXPECT_FLOAT_EQ(level1.yields[1].Value, 2.2f);
    ASSERT_TRUE(level1.eventUpgradeDataList.has_value());
    ASSERT_EQ(level1.eventUpgradeDataList->size(), 2u);
    EXPECT_EQ((*level1.eventUpgradeDataList)[0].upgradeType, UpgradeType::MultiplyYield);
    EXPECT_EQ((*level1.eventUpgradeDataList)[1].upgradeType, UpgradeType::IncreaseWorker);
    // The cell names just the kind of bonus, and the amount is 1.
    EXPECT_EQ((*level1.eventUpgradeDataList)[1].amount, 1.0f);
    // An empty bonus cell leaves the optional unset rather than holding an empty list, so test it
    // before reading.
    EXPECT_FALSE(washing.upgradeLevelDataList[0].eventUpgradeDataList.has_value());
    // Empty parts between ";" are dropped.
    ASSERT_TRUE(washing.upgradeLevelDataList[2].eventUpgradeDataList.has_value());
    EXPECT_EQ(washing.upgradeLevelDataList[2].eventUpgradeDataList->size(), 1u);

    const UpgradableData& gas = stations[1];
    EXPECT_EQ(gas.requestType, RequestType::Gas);
    EXPECT_EQ(gas.unlockCost, foundation::IdleNumber(1.5, 2));  // parsed as written
    ASSERT_EQ(gas.upgradeLevelDataList.size(), 3u);
    EXPECT_EQ(gas.upgradeLevelDataList[0].cost, foundation::IdleNumber(1.2, 2));
    EXPECT_FLOAT_EQ(gas.upgradeLevelDataList[2].yields[1].Value, 72.6f);
    ASSERT_TRUE(gas.upgradeLevelDataList[0].eventUpgradeDataList.has_value());
    EXPECT_EQ((*gas.upgradeLevelDataList[0].eventUpgradeDataList)[0].upgradeType,
              UpgradeType::IncreaseHandler);
}

// A block may start after other columns, here x, and its cells are counted from its own Type
// column.
TEST(UpgradeCsvReaderTest, BlockWithoutEventsColumnRunsToTheEndOfTheHeader) {
    // No "Events" after "Type": the block spans to the header's last character but one, here
    // seven cells from column 1, so the eighth holds the bonuses and the ninth is not read.
    const auto stations = ParseOk("x,Type,a,b,c,d,e,f\n0,Painting,9,l,3,7,2,IncreaseWorker,z\n");
    ASSERT_EQ(stations.size(), 1u);
    ASSERT_TRUE(stations[0].upgradeLevelDataList[0].eventUpgradeDataList.has_value());
    EXPECT_EQ((*stations[0].upgradeLevelDataList[0].eventUpgradeDataList)[0].upgradeType,
              UpgradeType::IncreaseWorker);
    EXPECT_EQ(stations[0].requestType, RequestType::Painting);
    EXPECT_EQ(stations[0].unlockCost, foundation::IdleNumber(9, 0));
    // The 3 is the fourth cell of the block. The third, the level, holds a letter here and the row
    // is still accepted, so the level number does not come from that cell.
    EXPECT_FLOAT_EQ(stations[0].upgradeLevelDataList[0].yields[0].Value, 3.0f);
}

// Line and column count from 1, and the column is that of the first character of the cell. In a
// row starting with Washing, the name takes columns 1 to 7 and the comma 8, so a bad unlock price
// is reported at 9.
TEST(UpgradeCsvReaderTest, MalformedTablesNameFileLineAndColumn) {
    const std::string header = "Type,a,b,c,d,e,Events\n";
    struct Case {
        std::string name;
        std::string text;
        std::string error;
    };
    // Faults of the whole table or of the first block point to 1:1, and a narrow second block to
    // its own Type cell, column 23 after the 22 characters before it. The decimal comma case
    // checks just the line, because 4,5 splits into two cells and shifts those after it.
    const std::vector<Case> cases{
        {"empty", "", "CSVs/o0/r0_upgrades.csv:1:1: the table is empty"},
        {"no block", "Station,Cost\nWashing,1\n", "CSVs/o0/r0_upgrades.csv:1:1: the header names"},
        {"no rows", header, "CSVs/o0/r0_upgrades.csv:1:1: the table has no level rows"},
        {"unknown station", header + "Wash,5,1,6,4,2,\n",
         "CSVs/o0/r0_upgrades.csv:2:1: unknown station 'Wash'"},
        {"bad unlock", header + "Washing,five,1,6,4,2,\n",
         "CSVs/o0/r0_upgrades.csv:2:9: unlock price 'five' is not a number"},
        {"bad seconds", header + "Washing,5,1,6,4,2,\n,,2,6s,4,2,\n",
         "CSVs/o0/r0_upgrades.csv:3:5: service seconds '6s' are not a number"},
        {"comma decimal", header + "Washing,5,1,6,\"4,5\",2,\n", "CSVs/o0/r0_upgrades.csv:2:"},
        {"bad cost", header + "Washing,5,1,6,1.2e,2,\n",
         "CSVs/o0/r0_upgrades.csv:2:15: level price '1.2e' is not a number"},
        {"bad prize", header + "Washing,5,1,6,4,x2,\n",
         "CSVs/o0/r0_upgrades.csv:2:17: prize 'x2' is not a number"},
        {"unknown bonus", header + "Washing,5,1,6,4,2,MultiplyYeld\n",
         "CSVs/o0/r0_upgrades.csv:2:19: unknown bonus 'MultiplyYeld'"},
        {"short row", header + "Washing,5,1,6,4,2,\n,,2,6\n",
         "CSVs/o0/r0_upgrades.csv:3:1: row has 4 cells"},
        // A block narrower than seven cells would have its rows read past their end.
        {"two-cell block", "Type,Events\nWashing,5\n",
         "CSVs/o0/r0_upgrades.csv:1:1: the station block has 2 cells, a block needs 7"},
        {"three-cell block", "Type,a,Events\nWashing,5,1\n",
         "CSVs/o0/r0_upgrades.csv:1:1: the station block has 3 cells, a block needs 7"},
        {"narrow second block", "Type,a,b,c,d,e,Events,Type,Events\nWashing,5,1,6,4,2,,Gas,1\n",
         "CSVs/o0/r0_upgrades.csv:1:23: the station block has 2 cells, a block needs 7"},
        // Values that would break the game: a free station, a service that takes no time, a
        // price beyond what the game can add up and show.
        {"free unlock", header + "Washing,0,1,6,4,2,\n",
         "CSVs/o0/r0_upgrades.csv:2:9: unlock price '0' must be above 0"},
        {"negative unlock", header + "Washing,-5,1,6,4,2,\n",
         "CSVs/o0/r0_upgrades.csv:2:9: unlock price '-5' must be above 0"},
        {"huge unlock", header + "Washing,1E2147483647,1,6,4,2,\n",
         "CSVs/o0/r0_upgrades.csv:2:9: unlock price '1E2147483647' is beyond the largest"},
        {"zero seconds", header + "Washing,5,1,0,4,2,\n",
         "CSVs/o0/r0_upgrades.csv:2:13: service seconds '0' must be at least 0.1"},
        {"negative seconds", header + "Washing,5,1,-1,4,2,\n",
         "CSVs/o0/r0_upgrades.csv:2:13: service seconds '-1' must be at least 0.1"},
        {"tiny seconds", header + "Washing,5,1,1e-30,4,2,\n",
         "CSVs/o0/r0_upgrades.csv:2:13: service seconds '1e-30' must be at least 0.1"},
        {"huge cost", header + "Washing,5,1,6,1E2147483647,2,\n",
         "CSVs/o0/r0_upgrades.csv:2:15: level price '1E2147483647' is beyond the largest"},
        {"cost past the last suffix", header + "Washing,5,1,6,1E2043,2,\n",
         "CSVs/o0/r0_upgrades.csv:2:15: level price '1E2043' is beyond the largest"},
        {"negative cost", header + "Washing,5,1,6,-4,2,\n",
         "CSVs/o0/r0_upgrades.csv:2:15: level price '-4' must not be below 0"},
        {"negative prize", header + "Washing,5,1,6,4,-2,\n",
         "CSVs/o0/r0_upgrades.csv:2:17: prize '-2' must not be below 0"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(UpgradeCsvReader::Parse(c.text, "CSVs/o0/r0_upgrades.csv", &error)) << c.name;
        // Compares the start of the message, so a case may leave out the end of the wording.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    }
}

// The accepted side of the limits above. 9.99E2042 passes where 1E2043 is refused, and 0.1 seconds
// is the shortest service. A level price or a prize may be 0, while an unlock price may not.
TEST(UpgradeCsvReaderTest, PricesUpToTheLastSuffixAndShortServicesAreAccepted) {
    const auto stations =
        ParseOk("Type,a,b,c,d,e,Events\nWashing,9.9E2042,1,0.1,9.99E2042,0,\n,,2,6,0,1E30,\n");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(stations[0].unlockCost, foundation::IdleNumber(9.9, 2042));
    EXPECT_EQ(stations[0].upgradeLevelDataList[0].cost, foundation::IdleNumber(9.99, 2042));
    EXPECT_FLOAT_EQ(stations[0].upgradeLevelDataList[0].yields[0].Value, 0.1f);
    EXPECT_EQ(stations[0].upgradeLevelDataList[1].cost, foundation::IdleNumber(0, 0));
}

// The run comes first in the arguments, but the outer run comes first in the path, as its folder.
// TableFile adds the extension to the same name.
TEST(UpgradeCsvReaderTest, TableNamesFollowOuterRunAndRun) {
    EXPECT_EQ(UpgradeCsvReader::TableName("r3", "o1"), "CSVs/o1/r3_upgrades");
    EXPECT_EQ(UpgradeCsvReader::TableFile("r3", "o1"), "CSVs/o1/r3_upgrades.csv");
}

}  // namespace
}  // namespace carlot::tasks
