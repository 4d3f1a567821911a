#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sqlite3.h>

#include "platform/json.h"
#include "platform/sqlite_preference_store.h"
#include "support/sim_process.h"
#include "support/temp_dir.h"

namespace carlot::test {
namespace {

using Outcome = SimOutcome;

int LineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

TEST(SimulatorCliTest, SameSeedDataAndPolicyGiveByteIdenticalTimelines) {
    const Outcome first = RunSim("--minutes 4 --seed 9");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("[   4.0 min]"), std::string::npos) << first.out;
    // The second play writes its timeline to a file next to its JSON summary: the same text.
    TempDir dir;
    const std::string timeline = dir.File("timeline.txt");
    const Outcome second = RunSim("--minutes 4 --seed 9 --json --timeline " + timeline);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(ReadWholeFile(timeline), first.out);
    EXPECT_EQ(platform::Json::parse(second.out)["seed"], 9);
}

TEST(SimulatorCliTest, JsonSummaryCarriesTheFiguresAndOnlyTheClockDiffers) {
    const Outcome first = RunSim("--minutes 3 --seed 2 --json");
    const Outcome second = RunSim("--minutes 3 --seed 2 --json");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    platform::Json a = platform::Json::parse(first.out);
    platform::Json b = platform::Json::parse(second.out);
    for (const char* key :
         {"game_seconds", "wall_seconds", "speedup", "seed", "runs_completed", "level_index",
          "cash", "clients_served", "tips_collected", "upgrades", "tasks_completed",
          "analytics_events", "max_open_requests", "stuck_events"}) {
        EXPECT_TRUE(a.contains(key)) << key;
    }
    EXPECT_EQ(a["game_seconds"], 180.0);
    EXPECT_GT(a["clients_served"].get<int>(), 0);
    EXPECT_TRUE(a["cash"].contains("mantissa") && a["cash"].contains("exponent"));
    for (platform::Json* j : {&a, &b}) {
        j->erase("wall_seconds");
        j->erase("speedup");
    }
    EXPECT_EQ(a, b);
}

TEST(SimulatorCliTest, BadInputGetsOneClearLineAndANonZeroExit) {
    TempDir dir;
    // A data folder whose game data tree is broken on its third line.
    const std::string data = dir.Path() + "/data";
    std::filesystem::copy(CARLOT_SOURCE_DATA_DIR, data, std::filesystem::copy_options::recursive);
    std::ofstream(data + "/game_data.json") << "{\n  \"outerRunList\": [\n    {,\n  ]\n}\n";
    // A preference file that is a folder.
    const std::string folder = dir.Path() + "/not_a_file";
    std::filesystem::create_directories(folder);

    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"--speed 3", 2, "unknown option '--speed'"},
        {"--minutes -1", 2, "--minutes needs a number above 0"},
        {"--policy lazy", 2, "unknown policy 'lazy'"},
        {"--play blind", 2, "unknown play 'blind'"},
        {"--seed", 2, "option --seed needs a value"},
        {"--report --data", 2, "option --report needs a value"},
        {"--prefs --quiet", 2, "option --prefs needs a value"},
        // Texts the C library would read anyway: a blank and a minus make a huge seed, a hex
        // prefix 16 minutes, an empty path a game without a save.
        {"--seed ' -1'", 2, "--seed needs a non-negative whole number, got ' -1'"},
        {"--seed +5", 2, "--seed needs a non-negative whole number"},
        {"--minutes 0x10", 2, "--minutes needs a number above 0, got '0x10'"},
        {"--minutes ' 3'", 2, "--minutes needs a number above 0"},
        {"--minutes nan", 2, "--minutes needs a number above 0"},
        {"--frame-ms inf", 2, "--frame-ms needs a number from 1 to 250"},
        {"--prefs ''", 2, "--prefs needs a path, got ''"},
        // An argument with a line break or another control character is shown escaped.
        {"--policy 'la\nzy'", 2, "unknown policy 'la\\nzy'"},
        {"'--sp\x1b[1meed'", 2, "unknown option '--sp\\x1b[1meed'"},
        {"--data ''", 2, "--data needs a path"},
        {"--snapshot ''", 2, "--snapshot needs a path"},
        {"--timeline ''", 2, "--timeline needs a path"},
        {"--timeline " + folder, 1, "cannot write timeline file"},
        {"--report r.html --timeline t.txt", 2, "cannot be combined with"},
        {"--prefs " + folder, 1, "cannot use prefs file"},
        {"--data " + data, 1, "game_data.json:3:6"},
        {"--data " + dir.Path() + "/missing", 1, "has no game_data.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome outcome = RunSim(c.args);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(LineCount(outcome.err), 1) << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << outcome.out;
    }
}

/* A preference file the simulator has saved to once. */
std::string SavedPrefsFile(const std::string& path) {
    platform::SqlitePreferenceStore store(path);
    store.SetInt("level", 0);
    EXPECT_TRUE(store.Save()) << store.LastError();
    return path;
}

// A save that opens but can never be written used to be played on: every flush failed, the run
// exited 0 and its summary showed progress that never reached the file.
TEST(SimulatorCliTest, ProgressThatCannotReachThePrefsFileFailsTheRun) {
    TempDir dir;
    // Refused at the start: its header marks it read-only to this SQLite.
    const std::string readOnly = SavedPrefsFile(dir.Path() + "/read_only.sqlite");
    std::string bytes = ReadWholeFile(readOnly);
    ASSERT_GT(bytes.size(), 100u);
    bytes[18] = 3;
    std::ofstream(readOnly, std::ios::binary) << bytes;
    const Outcome refused = RunSim("--minutes 1 --quiet --prefs " + readOnly);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("cannot be written"), std::string::npos) << refused.err;
    EXPECT_EQ(LineCount(refused.err), 1) << refused.err;

    // Another program holds the write lock for the whole play: nothing is ever saved.
    const std::string locked = SavedPrefsFile(dir.Path() + "/locked.sqlite");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(locked.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Outcome blocked = RunSim("--minutes 1 --quiet --prefs " + locked);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(blocked.exitCode, 4);
    EXPECT_NE(blocked.err.find("the progress did not reach prefs file"), std::string::npos)
        << blocked.err;
    EXPECT_NE(blocked.err.find("locked"), std::string::npos) << "the cause is named";
}

// The short soak of the suite (the long one is the soak label): two seeds through every run
// and back to the first with its kept record, in the sanitizer build of the simulator. The game
// is played by calling its operations, the quickest way round the runs.
TEST(SimulatorSoakTest, TwoSeedsPlayPastTheFirstWrapAroundWithoutAFault) {
    for (const int seed : {4, 6}) {  // the first of twelve seeds back on the first run (108 min)
        SCOPED_TRACE(seed);
        const Outcome outcome =
            RunSim("--seed " + std::to_string(seed) + " --minutes 109 --play direct --json");
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err << outcome.out;
        const platform::Json summary = platform::Json::parse(outcome.out);
        EXPECT_GE(summary["runs_completed"].get<int>(), 4) << "not past the first wrap-around";
        EXPECT_EQ(summary["invariant_failures"].get<int>(), 0)
            << summary["first_invariant_failure"].get<std::string>();
        EXPECT_EQ(summary["stuck_events"].get<int>(), 0);
    }
}

TEST(SimulatorCliTest, SnapshotWritesAPicture) {
    TempDir dir;
    const std::string picture = dir.Path() + "/lot.png";
    const Outcome outcome = RunSim("--minutes 2 --quiet --snapshot " + picture);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const std::string png = ReadWholeFile(picture);
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

}  // namespace
}  // namespace carlot::test
