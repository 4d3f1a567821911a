#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gameplay/gameplay_data.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace carlot::gameplay {
namespace {

/* Outer runs a = [r0, r1], b = [] (no runs), c = [r2, r3, r4], d = [r5]. */
Gameplay FixtureTree() {
    auto run = [](std::string id) {
        RunData data;
        data.runId = std::move(id);
        return data;
    };
    Gameplay tree;
    tree.outerRunList = {
        OuterRunData{"a", {run("r0"), run("r1")}},
        OuterRunData{"b", {}},
        OuterRunData{"c", {run("r2"), run("r3"), run("r4")}},
        OuterRunData{"d", {run("r5")}},
    };
    return tree;
}

TEST(GameplayTest, NextRunFollowsOuterRunsAndWrapsAround) {
    const Gameplay tree = FixtureTree();
    struct Case {
        std::string current;
        std::string next;
    };
    const std::vector<Case> cases{
        {"r0", "r1"},                  // next of the same outer run
        {"r1", "r2"},                  // last of an outer run: first of the next one with runs
        {"r2", "r3"},                  //
        {"r4", "r5"},                  // last of a middle outer run
        {"r5", "r0"},                  // last of the last outer run: back to the very first
        {"", "r0"},                    // blank ids start at the beginning
        {"   ", "r0"},                 //
        {"\t\n", "r0"}, {"r9", "r0"},  // unknown ids too
        {"R1", "r0"},                  // ordinal comparison
        {" r1", "r0"},                 //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tree.GetNextRunId(c.current), c.next) << "after '" << c.current << "'";
    }
}

TEST(GameplayTest, OuterRunOfARunAndRunLookUp) {
    Gameplay tree = FixtureTree();
    EXPECT_EQ(tree.GetOuterRunId("r1"), "a");
    EXPECT_EQ(tree.GetOuterRunId("r3"), "c");
    EXPECT_EQ(tree.GetOuterRunId("r5"), "d");
    EXPECT_EQ(tree.GetOuterRunId("missing"), "");
    EXPECT_EQ(tree.GetFirstRunId(), "r0");
    ASSERT_NE(tree.FindRun("r4"), nullptr);
    EXPECT_EQ(tree.FindRun("r4")->runId, "r4");
    EXPECT_EQ(tree.FindRun("nope"), nullptr);

    Gameplay empty;
    EXPECT_EQ(empty.GetFirstRunId(), "");
    EXPECT_EQ(empty.GetNextRunId("r0"), "");
}

TEST(GameplayTest, FirstRunSkipsLeadingOuterRunsWithoutRuns) {
    Gameplay tree = FixtureTree();
    tree.outerRunList.front().runDataList.clear();
    EXPECT_EQ(tree.GetFirstRunId(), "r2");
    EXPECT_EQ(tree.GetNextRunId("r5"), "r2");
}

TEST(GameplayTest, ShippedFormReadsRunsWithTheirCompletionCost) {
    const platform::Json json = platform::Json::parse(R"({
        "outerRunList": [{"outerRunId": "o0", "runDataList": [
            {"runId": "r0", "canRequestReceiverWork": true,
             "completeCost": {"m_value": 2.5, "m_exponent": 4}}]}]})");
    const Gameplay tree = json.get<Gameplay>();
    ASSERT_EQ(tree.outerRunList.size(), 1u);
    const RunData& run = tree.outerRunList[0].runDataList.at(0);
    EXPECT_EQ(run.runId, "r0");
    EXPECT_TRUE(run.canRequestReceiverWork);
    EXPECT_EQ(run.completeCost, foundation::IdleNumber(2.5, 4));
    EXPECT_TRUE(run.upgradableDataList.empty());
    EXPECT_EQ(platform::Json(tree), json);
}

/* The tree read from a game data file of the given outer runs (each "id:run,run"). */
std::string GameDataText(const std::vector<std::string>& outerRuns) {
    platform::Json list = platform::Json::array();
    for (const std::string& outer : outerRuns) {
        const size_t colon = outer.find(':');
        platform::Json runs = platform::Json::array();
        for (size_t from = colon + 1; from <= outer.size();) {
            const size_t comma = std::min(outer.find(',', from), outer.size());
            runs.push_back({{"runId", outer.substr(from, comma - from)},
                            {"completeCost", {{"m_value", 1.0}, {"m_exponent", 3}}}});
            from = comma + 1;
        }
        list.push_back({{"outerRunId", outer.substr(0, colon)}, {"runDataList", runs}});
    }
    return platform::Json{{"outerRunList", list}}.dump();
}

// Two runs with one id made the run order loop between them (o0:[r0,r1], o1:[r2,r1] went
// r1, r2, r1, ... and never back to r0), and a run with a blank id cannot be told from "no run".
TEST(GameplayTest, GameDataWithARunIdTwiceOrBlankIsRefusedNamingFileAndId) {
    struct Case {
        std::vector<std::string> outerRuns;
        std::string error;  // empty: the tree loads
    };
    const std::vector<Case> cases{
        {{"o0:r0,r1", "o1:r2,r3"}, ""},
        {{"o0:r0,r1", "o1:r2,r1"}, "run id 'r1' appears twice"},
        {{"o0:r0,r0"}, "run id 'r0' appears twice"},
        {{"o0:r0", "o1:r1", "o2:r0"}, "run id 'r0' appears twice"},
        {{"o0:r0,   "}, "run 2 of outer run 'o0' has a blank id"},
        {{"o0:"}, "run 1 of outer run 'o0' has a blank id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outerRuns.back());
        platform::Scene scene;
        platform::Scene::Playing playing(scene);
        platform::Resources resources("/nonexistent-carlot-data");
        resources.Override(LocalGameplayData::kAssetName, GameDataText(c.outerRuns));
        scene.Services().Set<platform::Resources>(&resources);
        LocalGameplayData::ResetInstance();
        platform::LogCapture log;
        const LocalGameplayData* data = LocalGameplayData::Instance();
        if (c.error.empty()) {
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->GetGameplay().GetNextRunId("r3"), "r0");
            EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
        } else {
            EXPECT_EQ(data, nullptr);
            EXPECT_TRUE(log.Contains(c.error, platform::LogLevel::Error)) << c.error;
            EXPECT_TRUE(log.Contains("game_data.json", platform::LogLevel::Error));
        }
        LocalGameplayData::ResetInstance();
    }
}

}  // namespace
}  // namespace carlot::gameplay
