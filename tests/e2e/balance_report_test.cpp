#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "platform/json.h"
#include "support/sim_process.h"
#include "support/temp_dir.h"
#include "support/xml_reader.h"

namespace carlot::test {
namespace {

constexpr int kSeeds = 3;
constexpr int kMinutes = 30;
constexpr uint64_t kCheckedSeed = 2;  // also played on its own, with --json

/* The page fetches and runs nothing and has every chart. */
void CheckPageIsSelfContained(const XmlElement& root, const std::string& page,
                              const platform::Json& figures) {
    EXPECT_EQ(root.name, "html");
    // Nothing is fetched or run: no scripts, no embedded or linked files, no web addresses.
    const std::set<std::string> fetching = {"script", "iframe", "img",   "link",
                                            "object", "embed",  "image", "use"};
    int charts = 0;
    for (const XmlElement* element : root.All()) {
        SCOPED_TRACE(element->name);
        EXPECT_EQ(fetching.count(element->name), 0u);
        for (const auto& [name, value] : element->attributes) {
            EXPECT_NE(name, "src");
            EXPECT_NE(name, "href");
            EXPECT_NE(name.rfind("on", 0), 0u) << name;
        }
        if (element->name == "svg") {
            ++charts;
            EXPECT_FALSE(element->Attribute("viewBox").empty());
        }
    }
    EXPECT_EQ(page.find("http"), std::string::npos);
    EXPECT_EQ(page.find("@import"), std::string::npos);
    for (size_t at = page.find("url("); at != std::string::npos; at = page.find("url(", at + 1)) {
        EXPECT_EQ(page.compare(at, 5, "url(#"), 0) << page.substr(at, 40);
    }
    // Cash, minutes per run, a level chart per run of seed 1, income and idle spells.
    const size_t seed1Runs = figures["per_seed"][0]["runs"].size();
    EXPECT_EQ(charts, static_cast<int>(4 + seed1Runs));
    const XmlElement* banner = root.ById("invariants");
    ASSERT_NE(banner, nullptr);
    EXPECT_NE(banner->text.find("none broken"), std::string::npos) << banner->text;
}

/* The report's totals, counted run by run, are the seeds' own --json summaries. */
void CheckFiguresAgreeWithSummaries(const XmlElement& root, const platform::Json& figures) {
    for (const platform::Json& seed : figures["per_seed"]) {
        SCOPED_TRACE("seed " + seed["seed"].dump());
        const platform::Json& summary = seed["summary"];
        EXPECT_EQ(summary["seed"], seed["seed"]);
        // Counted run by run in the report, over the whole play by the summary.
        for (const char* key : {"runs_completed", "clients_served", "tips_collected", "unlocks",
                                "upgrades", "tasks_completed", "cash_earned_by_source"}) {
            EXPECT_EQ(seed[key], summary[key]) << key;
        }
        EXPECT_EQ(seed["cash"], summary["cash"]);
        EXPECT_EQ(seed["game_seconds"], kMinutes * 60);
        // The page shows the same figures.
        const std::string id = "s" + seed["seed"].dump() + "-";
        for (const char* key : {"runs_completed", "clients_served", "tips_collected", "unlocks",
                                "upgrades", "tasks_completed", "invariant_failures"}) {
            const XmlElement* cell = root.ById(id + key);
            ASSERT_NE(cell, nullptr) << key;
            EXPECT_EQ(cell->text, seed[key].dump()) << key;
        }
        const XmlElement* cash = root.ById(id + "cash");
        ASSERT_NE(cash, nullptr);
        EXPECT_EQ(cash->text, summary["cash"]["text"].get<std::string>());
    }
}

/* Runs follow each other over the whole play; idle spells and station levels stay inside
   their run. */
void CheckRunsTileThePlays(const XmlElement& root, const platform::Json& figures) {
    for (const platform::Json& seed : figures["per_seed"]) {
        SCOPED_TRACE("seed " + seed["seed"].dump());
        const platform::Json& runs = seed["runs"];
        ASSERT_GE(runs.size(), 2u) << "30 minutes finish the first run";
        int at = 0;
        for (size_t r = 0; r < runs.size(); ++r) {
            const platform::Json& run = runs[r];
            SCOPED_TRACE(run["run_id"].get<std::string>());
            const int start = run["start"];
            const int end = run["end"];
            EXPECT_EQ(start, at);
            EXPECT_GT(end, start);
            at = end;
            // Every run travels on except the one the play ends in.
            EXPECT_EQ(run["completed"].get<bool>(), r + 1 < runs.size());
            const double minutes = run["minutes"];
            EXPECT_NEAR(minutes, (end - start) / 60.0, 0.001);
            const XmlElement* cell =
                root.ById("s" + seed["seed"].dump() + "-run" + std::to_string(r) + "-minutes");
            ASSERT_NE(cell, nullptr);
            // The page shows one decimal: it may be off by half of the last digit.
            EXPECT_NEAR(std::stod(cell->text), minutes, 0.05 + 1e-9) << cell->text;

            const platform::Json& spells = run["longest_idle"];
            EXPECT_LE(spells.size(), 5u);
            int kept = 0;
            int previous = end - start + 1;
            for (const platform::Json& spell : spells) {
                const int from = spell["start"];
                const int seconds = spell["seconds"];
                EXPECT_GE(from, start);
                EXPECT_LE(from + seconds, end);
                EXPECT_LE(seconds, previous) << "longest first";
                previous = seconds;
                kept += seconds;
            }
            EXPECT_GE(run["idle_seconds"].get<int>(), kept);
            EXPECT_LE(run["idle_seconds"].get<int>(), end - start);
        }
        EXPECT_EQ(at, kMinutes * 60);
    }
    // Seed 1's station levels: a track per run, levels only rise, and a run is left only with
    // every station at its last level.
    const platform::Json& tracks = figures["station_levels"]["runs"];
    const platform::Json& runs = figures["per_seed"][0]["runs"];
    ASSERT_EQ(tracks.size(), runs.size());
    for (size_t r = 0; r < tracks.size(); ++r) {
        SCOPED_TRACE(tracks[r]["run_id"].get<std::string>());
        EXPECT_EQ(tracks[r]["run_id"], runs[r]["run_id"]);
        const size_t stations = tracks[r]["stations"].size();
        std::vector<int> last(stations, 0);
        for (const platform::Json& step : tracks[r]["steps"]) {
            ASSERT_EQ(step["levels"].size(), stations);
            EXPECT_GE(step["t"].get<int>(), runs[r]["start"].get<int>());
            EXPECT_LE(step["t"].get<int>(), runs[r]["end"].get<int>());
            for (size_t i = 0; i < stations; ++i) {
                EXPECT_GE(step["levels"][i].get<int>(), last[i]);
                last[i] = step["levels"][i];
            }
        }
        if (runs[r]["completed"].get<bool>()) {
            EXPECT_EQ(*std::min_element(last.begin(), last.end()), 25);
        }
    }
}

// The plays are the costly part: one report of seeds 1 to 3, with seed 2 played on its own
// beside it, serves every check.
TEST(BalanceReportTest, ThreeSeedsGiveASelfContainedPageWhoseFiguresMatchTheirSummaries) {
    TempDir dir("report");
    const std::string minutes = " --minutes " + std::to_string(kMinutes);
    auto report = std::async(std::launch::async, [&] {
        return RunSim("--seeds 1.." + std::to_string(kSeeds) + minutes + " --quiet --report " +
                      dir.File("report.html") + " --report-json " + dir.File("report.json"));
    });
    auto single = std::async(std::launch::async, [&] {
        return RunSim("--seed " + std::to_string(kCheckedSeed) + minutes + " --json");
    });
    const SimOutcome reportRun = report.get();
    const SimOutcome singleRun = single.get();
    ASSERT_EQ(reportRun.exitCode, 0) << reportRun.err;
    EXPECT_TRUE(reportRun.out.empty()) << reportRun.out;
    const std::string page = ReadWholeFile(dir.File("report.html"));
    const platform::Json figures =
        platform::Json::parse(ReadWholeFile(dir.File("report.json")), nullptr, false);
    ASSERT_FALSE(figures.is_discarded());
    ASSERT_EQ(figures["per_seed"].size(), static_cast<size_t>(kSeeds));
    XmlElement root;
    std::string error;
    ASSERT_TRUE(ParseXml(page, root, error)) << error;

    {
        SCOPED_TRACE("page");
        CheckPageIsSelfContained(root, page, figures);
    }
    {
        SCOPED_TRACE("figures");
        CheckFiguresAgreeWithSummaries(root, figures);
    }
    {
        SCOPED_TRACE("runs");
        CheckRunsTileThePlays(root, figures);
    }
    // A seed played inside the report is the same game as that seed played on its own.
    ASSERT_EQ(singleRun.exitCode, 0) << singleRun.err;
    platform::Json alone = platform::Json::parse(singleRun.out);
    alone.erase("wall_seconds");
    alone.erase("speedup");
    EXPECT_EQ(figures["per_seed"][kCheckedSeed - 1]["summary"], alone);
}

TEST(BalanceReportCliTest, BadReportRequestsGetOneClearLine) {
    TempDir dir;
    const std::string page = dir.File("r.html");
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"--seeds 1..3", 2, "--seeds needs --report or --report-json"},
        {"--seeds 3..1 --report " + page, 2, "--seeds needs A..B"},
        {"--seeds 1-3 --report " + page, 2, "--seeds needs A..B"},
        {"--seeds 0..5000 --report " + page, 2, "at most 1000 seeds"},
        {"--jobs 0 --report " + page, 2, "--jobs needs a number from 1 to 256"},
        {"--report " + page + " --prefs " + dir.File("p.sqlite"), 2, "cannot be combined"},
        {"--report " + page + " --json", 2, "cannot be combined"},
        // Refused before any seed is played.
        {"--report " + dir.File("missing/r.html"), 1,
         "cannot write '" + dir.File("missing/r.html")},
        {"--report " + page + " --report-json " + dir.Path(), 1, "cannot write '" + dir.Path()},
        // A play that cannot start fails the report with that play's own message.
        {"--report " + page + " --data " + dir.File("missing"), 1,
         "seed 1 failed (exit 1): carlot-sim: bad data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const SimOutcome outcome = RunSim(c.args);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << outcome.out;
    }
    EXPECT_FALSE(std::filesystem::exists(page));
}

}  // namespace
}  // namespace carlot::test
