/*
 * Checks how a run's progress record is derived from a run table, written as JSON and read back.
 * The tests share one run of two stations with unequal level counts, so station order and list
 * lengths can be told apart. A default record built from that run serves both as the subject and
 * as the source that fills gaps when older text is read. Exact JSON strings pin key names, key
 * order and the integers behind the enumerations, because text already stored on a device has to
 * stay readable. Reading either yields a complete record or refuses the text with an error
 * message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/game_pref.h"
#include "platform/json.h"

namespace carlot::gameplay {
namespace {

// Levels count from 0 and carry the same two yields, cooldown before prize. The default multiplier
// list is expected the other way round, prize before cooldown, so a test can tell which list
// follows the table and which has a fixed order.
UpgradableData Station(RequestType type, int levels) {
    UpgradableData station;
    station.requestType = type;
    for (int i = 0; i < levels; ++i) {
        UpgradeLevelData level;
        level.level = i;
        level.yields = {{UpgradeType::DecreaseCooldown, 5.0f}, {UpgradeType::IncreasePrize, 2.0f}};
        station.upgradeLevelDataList.push_back(level);
    }
    return station;
}

// Three levels of two yields against one level of two yields give level lists of 6 and 2 pairs. In
// stored form Washing is 2 and Gas is 8.
RunData TwoStationRun() {
    RunData run;
    run.runId = "r1";
    run.upgradableDataList = {Station(RequestType::Washing, 3), Station(RequestType::Gas, 1)};
    return run;
}

TEST(GamePrefTest, DefaultRecordListsEveryStationInTableOrder) {
    const GamePref pref(TwoStationRun());
    EXPECT_EQ(pref.middleManCount, 1);
    EXPECT_EQ(pref.workerWalkingSpeed, 5.0f);
    EXPECT_EQ(pref.carSpeed, 5.0f);
    EXPECT_EQ(pref.clientCount, 1);
    EXPECT_TRUE(pref.taskPref.CompletedTasks.empty());

    ASSERT_EQ(pref.upgradablePrefs.size(), 2u);
    ASSERT_EQ(pref.handlerPrefDataList.size(), 2u);
    ASSERT_EQ(pref.manufacturerCountPairs.size(), 2u);
    const std::vector<RequestType> order{RequestType::Washing, RequestType::Gas};
    // The three lists run in parallel: index i means the same station in each of them.
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(pref.upgradablePrefs[i].requestType, order[i]);
        EXPECT_EQ(pref.upgradablePrefs[i].currentLevel, 0);
        EXPECT_EQ(pref.handlerPrefDataList[i].type, order[i]);
        EXPECT_EQ(pref.handlerPrefDataList[i].handlerCount, 0);
        // Multipliers start at 1, which leaves a value unchanged when multiplied.
        const std::vector<foundation::Pair<UpgradeType, float>> multipliers{
            {UpgradeType::IncreasePrize, 1.0f}, {UpgradeType::DecreaseCooldown, 1.0f}};
        EXPECT_EQ(pref.handlerPrefDataList[i].multiplierList, multipliers);
        EXPECT_EQ(pref.manufacturerCountPairs[i],
                  (foundation::Pair<RequestType, int>{order[i], 0}));
    }
    // Three levels of two yields: six pairs, kinds repeating in yield order, all at 0.
    const std::vector<foundation::Pair<UpgradeType, int>> levels{
        {UpgradeType::DecreaseCooldown, 0}, {UpgradeType::IncreasePrize, 0},
        {UpgradeType::DecreaseCooldown, 0}, {UpgradeType::IncreasePrize, 0},
        {UpgradeType::DecreaseCooldown, 0}, {UpgradeType::IncreasePrize, 0}};
    EXPECT_EQ(pref.upgradablePrefs[0].upgradePrefList, levels);
    EXPECT_EQ(pref.upgradablePrefs[1].upgradePrefList.size(), 2u);
}

TEST(GamePrefTest, StoredFormHasTheFieldNamesInDeclarationOrder) {
    GamePref pref(TwoStationRun());
    pref.taskPref.CompletedTasks = {"r1_task_00"};
    // The keys are compared in sequence, so the JSON type has to keep insertion order; one that
    // sorts its keys would put carSpeed first.
    const platform::Json json = pref;

    std::vector<std::string> keys;
    for (const auto& item : json.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"middleManCount", "workerWalkingSpeed", "carSpeed",
                                        "upgradablePrefs", "handlerPrefDataList",
                                        "manufacturerCountPairs", "taskPref", "clientCount"}));
    // Nested records, enumerations as integers.
    EXPECT_EQ(json["upgradablePrefs"][0].dump(),
              R"({"requestType":2,"upgradePrefList":[{"Key":2,"Value":0},{"Key":1,"Value":0},)"
              R"({"Key":2,"Value":0},{"Key":1,"Value":0},{"Key":2,"Value":0},{"Key":1,"Value":0}],)"
              R"("currentLevel":0})");
    // A whole float is written as 1.0 and not as 1, so multipliers stay recognisable as floating
    // point in the text.
    EXPECT_EQ(json["handlerPrefDataList"][1].dump(),
              R"({"type":8,"handlerCount":0,"multiplierList":[{"Key":1,"Value":1.0},)"
              R"({"Key":2,"Value":1.0}]})");
    EXPECT_EQ(json["manufacturerCountPairs"].dump(),
              R"([{"Key":2,"Value":0},{"Key":8,"Value":0}])");
    EXPECT_EQ(json["taskPref"].dump(), R"({"CompletedTasks":["r1_task_00"]})");

    // A slot entry without multipliers stores an empty list.
    HandlerPrefData park;
    park.type = RequestType::Park;
    park.handlerCount = 40;
    EXPECT_EQ(platform::Json(park).dump(), R"({"type":1,"handlerCount":40,"multiplierList":[]})");
}

TEST(GamePrefTest, StoredTextReadsBackWhole) {
    GamePref pref(TwoStationRun());
    // The values set here differ from the defaults, so a field lost on the way would come back as
    // its default and break the comparison.
    pref.middleManCount = 3;
    pref.carSpeed = 7.5f;
    pref.upgradablePrefs[0].currentLevel = 2;
    pref.handlerPrefDataList[1].handlerCount = 2;
    pref.handlerPrefDataList[1].multiplierList[0].Value = 2.0f;
    pref.manufacturerCountPairs[0].Value = 1;
    pref.taskPref = TaskPref({"a", "b"});
    pref.clientCount = 4;

    std::string error;
    // The fallback record is built without a run, so the stations that come back have to come from
    // the text itself.
    const auto read = GamePref::FromStoredText(platform::Json(pref).dump(), GamePref(), &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(platform::Json(*read), platform::Json(pref));
}

TEST(GamePrefTest, MissingKeysAndStationsAreTakenFromTheDefaultRecord) {
    const GamePref defaults(TwoStationRun());
    // Written before Gas joined the run, and without clientCount and carSpeed.
    const std::string stored = R"({"middleManCount": 2, "workerWalkingSpeed": 6.0,
        "upgradablePrefs": [{"requestType": 2, "currentLevel": 4}],
        "handlerPrefDataList": [{"type": 2, "handlerCount": 1}, {"type": 1, "handlerCount": 40}],
        "manufacturerCountPairs": [{"Key": 2, "Value": 1}],
        "taskPref": {"CompletedTasks": ["x"]}})";
    std::string error;
    const auto read = GamePref::FromStoredText(stored, defaults, &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(read->middleManCount, 2);
    EXPECT_EQ(read->workerWalkingSpeed, 6.0f);
    EXPECT_EQ(read->carSpeed, 5.0f);
    EXPECT_EQ(read->clientCount, 1);
    ASSERT_EQ(read->upgradablePrefs.size(), 2u);
    // Level 4 lies beyond the three levels of this run and is still returned as stored: reading
    // does not limit values to what the run can play.
    EXPECT_EQ(read->upgradablePrefs[0].currentLevel, 4);
    EXPECT_EQ(read->upgradablePrefs[1].requestType, RequestType::Gas);
    // Stored entries come first in their stored order, including Park, which the default record
    // lacks. Gas is then appended from the defaults, giving 2 + 1 = 3 entries.
    ASSERT_EQ(read->handlerPrefDataList.size(), 3u);
    EXPECT_EQ(read->handlerPrefDataList[1].type, RequestType::Park);
    EXPECT_EQ(read->handlerPrefDataList[2].type, RequestType::Gas);
    EXPECT_EQ(read->handlerPrefDataList[2].multiplierList.size(), 2u);
    ASSERT_EQ(read->manufacturerCountPairs.size(), 2u);
    EXPECT_EQ(read->manufacturerCountPairs[0].Value, 1);
    EXPECT_EQ(read->taskPref.CompletedTasks, std::vector<std::string>{"x"});
}

TEST(GamePrefTest, TextThatIsNoRecordIsRefused) {
    const GamePref defaults(TwoStationRun());
    // The texts fail at different depths: broken syntax, a list or a number where an object is
    // needed, a word for a count, an object for a list. One field of the wrong type refuses the
    // whole record instead of falling back to its default.
    for (const std::string text : {"{not json", "[1, 2]", "42", R"({"clientCount": "many"})",
                                   R"({"upgradablePrefs": {"requestType": 2}})"}) {
        // Declared inside the loop, so a message left by an earlier text cannot satisfy the check
        // for this one.
        std::string error;
        EXPECT_FALSE(GamePref::FromStoredText(text, defaults, &error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
}  // namespace carlot::gameplay
