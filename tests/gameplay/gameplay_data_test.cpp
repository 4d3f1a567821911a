#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/gameplay_data.h"
#include "platform/json.h"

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

}  // namespace
}  // namespace carlot::gameplay
