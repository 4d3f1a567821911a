/*
 * Pins down the figures kept for one run and the reading of a whole play series from JSON lines.
 * The run tests fill a RunRecord by hand and check its ranking of idle spells and its trip through
 * JSON. The series tests feed text through a string stream to ReadPlaySeries, which fills a
 * PlaySeries and returns true, or returns false with a message. Good input is checked field by
 * field, bad input by its exact message.
 */
#include "play_record.h"

#include <gtest/gtest.h>

#include <sstream>

namespace carlot::sim {
namespace {

TEST(RunRecordTest, KeepsTheFiveLongestIdleSpellsLongestFirstAndCountsThemAll) {
    RunRecord run;
    // Lengths 3, 9, 1, 9, 5, 7, 2, 0 (a spell of no length is none).
    const int lengths[] = {3, 9, 1, 9, 5, 7, 2, 0};
    int start = 0;
    // Starts run 0, 20, 40 and so on, so each spell can be told apart even when lengths tie. The
    // lengths add up to 36, which includes the spells of 1 and 2 seconds that are too short to be
    // kept.
    for (int seconds : lengths) {
        run.AddIdleSpell({start, seconds});
        start += 20;
    }
    EXPECT_EQ(run.idleSeconds, 36);
    // Has to be an ASSERT: the loop below indexes longestIdle and would read past its end if fewer
    // spells were kept.
    ASSERT_EQ(run.longestIdle.size(), RunRecord::kKeptIdleSpells);
    const int kept[][2] = {{20, 9}, {60, 9}, {100, 7}, {80, 5}, {0, 3}};
    for (size_t i = 0; i < RunRecord::kKeptIdleSpells; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(run.longestIdle[i].start, kept[i][0]) << "equal spells keep their order";
        EXPECT_EQ(run.longestIdle[i].seconds, kept[i][1]);
    }
}

TEST(RunRecordTest, JsonRoundTripKeepsEveryFigure) {
    RunRecord run;
    run.runId = "r2";
    run.start = 120;
    run.end = 1500;
    run.completed = true;
    run.clientsServed = 300;
    run.tipsCollected = 7;
    run.unlocks = 5;
    run.upgrades = 110;
    run.tasksCompleted = 13;
    run.earned["service_or_task"] = foundation::IdleNumber(4.5, 8);
    run.earned["tip"] = foundation::IdleNumber(1.25, 3);
    run.boosted = foundation::IdleNumber(2.0, 8);
    run.spentOnStations = foundation::IdleNumber(3.0, 8);
    run.spentOnTasks = foundation::IdleNumber(7.5, 6);
    run.AddIdleSpell({200, 40});
    run.AddIdleSpell({900, 12});

    const RunRecord back = RunRecordFromJson(RunRecordJson(run));
    // Comparing the written forms covers every field the writer emits, but a field it left out
    // would be missing from both sides, so some values are also checked directly.
    EXPECT_EQ(RunRecordJson(back), RunRecordJson(run));
    EXPECT_EQ(back.earned.at("tip"), run.earned.at("tip"));
    EXPECT_EQ(back.longestIdle.size(), 2u);
    // (1500 - 120) / 60 = 23 minutes.
    EXPECT_DOUBLE_EQ(back.Minutes(), 23.0);
}

TEST(PlaySeriesTest, ReadsRunsLevelsSecondsAndTheEnd) {
    std::istringstream in(
        R"({"kind":"run","t":0,"run_id":"r0","stations":["Washing","TireFix"]}
{"kind":"levels","t":1,"levels":[1,0]}
{"kind":"second","t":1,"cash":{"text":"1","mantissa":1.0,"exponent":0},"could_buy":true}
{"kind":"second","t":2,"cash":{"text":"12K","mantissa":1.2,"exponent":4},"could_buy":false}
{"kind":"run_end","t":2,"record":{"run_id":"r0","start":0,"end":2,"completed":true}}
{"kind":"run","t":2,"run_id":"r1","stations":["Gas"]}

{"kind":"end","t":2,"invariant_failures":2,"first_invariant_failure":"balance of Cash is -1","first_invariant_failure_at":2,"cash":{"text":"6","mantissa":6.0,"exponent":0}}
)");
    PlaySeries series;
    std::string error;
    ASSERT_TRUE(ReadPlaySeries(in, series, error)) << error;
    ASSERT_EQ(series.cash.size(), 2u);
    EXPECT_EQ(series.cash[1], foundation::IdleNumber(1.2, 4));
    // Each run line opens a track, but only r0 has a run_end line, hence two tracks and one
    // finished run. The blank line before the end line must be skipped without an error.
    ASSERT_EQ(series.tracks.size(), 2u);
    EXPECT_EQ(series.tracks[0].stations, (std::vector<std::string>{"Washing", "TireFix"}));
    ASSERT_EQ(series.tracks[0].steps.size(), 1u);
    EXPECT_EQ(series.tracks[0].steps[0].levels, (std::vector<int>{1, 0}));
    EXPECT_EQ(series.tracks[1].start, 2);
    ASSERT_EQ(series.runs.size(), 1u);
    EXPECT_TRUE(series.runs[0].completed);
    EXPECT_EQ(series.invariantFailures, 2);
    EXPECT_EQ(series.firstInvariantFailureAt, 2);
    EXPECT_EQ(series.firstInvariantFailure, "balance of Cash is -1");
    EXPECT_EQ(series.finalCash, foundation::IdleNumber(6.0));
    EXPECT_EQ(series.gameSeconds, 2);
}

TEST(PlaySeriesTest, RefusesBrokenOrCutShortSeries) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Line numbers in the messages count from 1. "[1,2]" is valid JSON yet is refused, because a
    // record has to be an object.
    const Case cases[] = {
        {"{\"kind\":\"run\",\"t\":0}\nnot json\n", "series line 2 is not a series record"},
        {"[1,2]\n", "series line 1 is not a series record"},
        {"{\"kind\":\"levels\",\"t\":1,\"levels\":[1]}\n", "series line 1 has levels before a run"},
        // A play killed before its end: its totals would be short.
        {"{\"kind\":\"run\",\"t\":0,\"run_id\":\"r0\"}\n",
         "series ends before the play's end line"},
        {"", "series ends before the play's end line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        PlaySeries series;
        std::string error;
        EXPECT_FALSE(ReadPlaySeries(in, series, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace carlot::sim
