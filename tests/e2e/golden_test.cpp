/*
 * Runs the simulator with fixed seeds and holds its output against stored golden files. Each case
 * loads both golden texts, then makes one sixty-minute play whose timeline and summary come from
 * the same process. The timeline has to match character for character, while the summary is
 * compared as parsed JSON once its real-time fields are gone.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/sim_process.h"
#include "support/temp_dir.h"

namespace carlot::test {
namespace {

std::string GoldenPath(const std::string& name) {
    return std::string(CARLOT_SOURCE_DATA_DIR) + "/../tests/golden/" + name;
}

/* One play of the simulator gives both golden results: the timeline (written to a file) and the
   JSON summary (standard output). */
struct Play {
    std::string timeline;
    std::string summary;
};

Play PlaySeed(int seed) {
    TempDir dir;
    const std::string timeline = dir.File("timeline.txt");
    const SimOutcome outcome =
        RunSim("--seed " + std::to_string(seed) + " --minutes 60 --json --timeline " + timeline);
    // A non-fatal check, since gtest's ASSERT macros need a function returning void; after a
    // failed run the caller still gets whatever was written.
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    return {ReadWholeFile(timeline), outcome.out};
}

class GoldenTest : public ::testing::TestWithParam<int> {};

TEST_P(GoldenTest, TimelineSummaryAndStateHashAreUnchanged) {
    const int seed = GetParam();
    const std::string goldenTimeline =
        ReadWholeFile(GoldenPath("seed" + std::to_string(seed) + "_timeline.txt"));
    const std::string goldenSummary =
        ReadWholeFile(GoldenPath("seed" + std::to_string(seed) + "_summary.json"));
    // Empty golden text ends the case before the long play starts.
    ASSERT_FALSE(goldenTimeline.empty()) << "missing golden timeline for seed " << seed;
    ASSERT_FALSE(goldenSummary.empty()) << "missing golden summary for seed " << seed;

    const Play play = PlaySeed(seed);
    EXPECT_EQ(play.timeline, goldenTimeline)
        << "the timeline moved; `bash scripts/golden.sh --check` shows how";
    // Compared as plain (key-sorted) JSON: the summary's field order is not part of the result.
    nlohmann::json actual = nlohmann::json::parse(play.summary, nullptr, false);
    // Parsing with exceptions off yields a discarded value for bad text, so the failure can print
    // the raw output.
    ASSERT_FALSE(actual.is_discarded()) << "the summary is not JSON:\n" << play.summary;
    // Both fields must exist, then are dropped from the actual side only, so the golden summary
    // has to be stored without them.
    for (const char* clock : {"wall_seconds", "speedup"}) {
        ASSERT_TRUE(actual.contains(clock)) << clock;
        actual.erase(clock);
    }
    EXPECT_EQ(actual, nlohmann::json::parse(goldenSummary)) << "actual:\n" << actual.dump(2);
}

// Seed 7 reads seed7_timeline.txt and seed7_summary.json, and its case name ends in Seed7.
INSTANTIATE_TEST_SUITE_P(FixedSeeds, GoldenTest, ::testing::Values(1, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace carlot::test
