#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"

namespace carlot::test {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string GoldenPath(const std::string& name) {
    return std::string(CARLOT_SOURCE_DATA_DIR) + "/../tests/golden/" + name;
}

// Standard output of the simulator with `args`; standard error (wall-clock figures) is dropped.
std::string SimOutput(const std::string& args) {
    TempDir dir;
    const std::string out = dir.Path() + "/out.txt";
    const std::string command = std::string(CARLOT_BINARY_DIR) + "/carlot-sim " + args + " >" +
                                out + " 2>/dev/null </dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return Slurp(out);
}

class GoldenTest : public ::testing::TestWithParam<int> {};

TEST_P(GoldenTest, TimelineIsByteIdentical) {
    const int seed = GetParam();
    const std::string golden = Slurp(GoldenPath("seed" + std::to_string(seed) + "_timeline.txt"));
    ASSERT_FALSE(golden.empty()) << "missing golden timeline for seed " << seed;
    EXPECT_EQ(SimOutput("--seed " + std::to_string(seed) + " --minutes 60"), golden)
        << "the timeline moved; `bash scripts/golden.sh --check` shows how";
}

TEST_P(GoldenTest, SummaryAndStateHashAreUnchanged) {
    const int seed = GetParam();
    const std::string golden = Slurp(GoldenPath("seed" + std::to_string(seed) + "_summary.json"));
    ASSERT_FALSE(golden.empty()) << "missing golden summary for seed " << seed;
    // Compared as plain (key-sorted) JSON: the summary's field order is not part of the result.
    nlohmann::json actual =
        nlohmann::json::parse(SimOutput("--seed " + std::to_string(seed) + " --minutes 60 --json"));
    for (const char* clock : {"wall_seconds", "speedup"}) {
        ASSERT_TRUE(actual.contains(clock)) << clock;
        actual.erase(clock);
    }
    const nlohmann::json expected = nlohmann::json::parse(golden);
    EXPECT_EQ(actual, expected) << "actual:\n" << actual.dump(2);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, GoldenTest, ::testing::Values(1, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace carlot::test
