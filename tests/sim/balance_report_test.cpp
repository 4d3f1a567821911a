/*
 * Tests the path from recorded plays to a balance report: BuildBalanceFigures() sums up the plays,
 * and BalanceFiguresJson() and BalanceReportPage() write the result as JSON and as a page. The
 * plays are made by hand from a few numbers, so expected totals can be worked out from the minutes
 * of each run. The page is parsed as XML and its elements are looked up by id, which makes those
 * ids and the banner's place part of what is tested.
 */
#include "balance_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_page.h"
#include "support/xml_reader.h"

namespace carlot::sim {
namespace {

using foundation::IdleNumber;

/* A run of `minutes` that earned `services` and `tips`. */
RunRecord MadeRun(const std::string& id, int start, int minutes, bool completed,
                  IdleNumber services, IdleNumber tips = {}) {
    RunRecord run;
    run.runId = id;
    run.start = start;
    run.end = start + minutes * 60;
    run.completed = completed;
    // The counts follow from the length, so totals are easy to predict: 20 minutes give 200
    // clients, 20 tips and 80 upgrades.
    run.clientsServed = minutes * 10;
    run.tipsCollected = minutes;
    run.upgrades = minutes * 4;
    run.earned["service_or_task"] = services;
    // A run without tips gets no "tip" entry at all, rather than one of zero.
    if (tips.Value() > 0.0) {
        run.earned["tip"] = tips;
    }
    run.boosted = services * IdleNumber(0.5);
    run.AddIdleSpell({start + 30, 25});
    return run;
}

/* A play of `seed` with those runs, its cash rising ten-fold every five minutes. */
SeedPlay Play(uint64_t seed, std::vector<RunRecord> runs, int failures = 0, int failureAt = -1,
              const std::string& what = {}) {
    SeedPlay play;
    play.seed = seed;
    play.exitCode = failures > 0 ? 3 : 0;
    // The last two values depend on the machine; they are here so that a test can see them left
    // out of the JSON.
    play.summary = {{"seed", seed}, {"wall_seconds", 1.5}, {"speedup", 900.0}};
    PlaySeries& series = play.series;
    series.runs = std::move(runs);
    // Taken from the last run, so runs must be passed in order of time. Without runs the play has
    // no seconds and no cash.
    series.gameSeconds = series.runs.empty() ? 0 : series.runs.back().end;
    for (int t = 1; t <= series.gameSeconds; ++t) {
        // One value per game second, starting at second 1. The whole-number division gives the
        // power of ten: 1 up to second 299, 10 from second 300, 100K at second 1560.
        series.cash.push_back(IdleNumber(1.0, t / 300));
    }
    for (const RunRecord& run : series.runs) {
        series.tracks.push_back({run.runId, run.start, {"Washing", "Gas"}, {}});
        // Two steps per track, at the run's first second and at its end, with one value for each
        // of the two names.
        series.tracks.back().steps.push_back({run.start + 1, {1, 0}});
        series.tracks.back().steps.push_back({run.end, {25, 25}});
    }
    series.invariantFailures = failures;
    series.firstInvariantFailureAt = failureAt;
    series.firstInvariantFailure = what;
    series.finalCash = series.cash.empty() ? IdleNumber() : series.cash.back();
    series.finished = true;
    return play;
}

SimOptions Options(double minutes) {
    SimOptions options;
    options.minutes = minutes;
    return options;
}

TEST(BalanceFiguresTest, TotalsAreTheSumsOfEachSeedsRuns) {
    std::vector<SeedPlay> plays;
    plays.push_back(
        Play(4, {MadeRun("r0", 0, 20, true, IdleNumber(2.0, 6), IdleNumber(3.0, 2)),
                 MadeRun("r1", 1200, 10, false, IdleNumber(5.0, 5), IdleNumber(1.0, 2))}));
    const BalanceFigures figures = BuildBalanceFigures(Options(30), std::move(plays));
    ASSERT_EQ(figures.seeds.size(), 1u);
    const SeedFigures& seed = figures.seeds[0];
    // Only r0 was completed, yet the totals below take in both runs: 30 minutes make 300 clients,
    // 30 tips and 120 upgrades, and 2M plus 500K make 2.5M.
    EXPECT_EQ(seed.runsCompleted, 1);
    EXPECT_EQ(seed.clientsServed, 300);
    EXPECT_EQ(seed.tipsCollected, 30);
    EXPECT_EQ(seed.upgrades, 120);
    EXPECT_EQ(seed.earned.at("service_or_task"), IdleNumber(2.5, 6));
    EXPECT_EQ(seed.earned.at("tip"), IdleNumber(4.0, 2));
    EXPECT_EQ(figures.runOrder, (std::vector<std::string>{"r0", "r1"}));

    const platform::Json json = BalanceFiguresJson(figures);
    const platform::Json& perSeed = json["per_seed"][0];
    EXPECT_EQ(perSeed["cash_earned_by_source"]["service_or_task"], "2.5M");
    EXPECT_EQ(perSeed["runs"][1]["minutes"], 10.0);
    // The seed's own summary is kept without the machine's speed.
    EXPECT_EQ(perSeed["summary"], (platform::Json{{"seed", 4}}));
    EXPECT_FALSE(json["invariants"]["broken"].get<bool>());
}

TEST(BalanceFiguresTest, FirstBrokenInvariantIsTheEarliestOverAllSeeds) {
    struct Broken {
        uint64_t seed;
        int failures;
        int at;
    };
    struct Case {
        const char* name;
        std::vector<Broken> plays;
        // Works as a marker because no play in the table uses seed 0.
        uint64_t seed;  // 0: none broken
        int at;
        int failures;
    };
    const Case cases[] = {
        {"none", {{1, 0, -1}, {2, 0, -1}}, 0, 0, 0},
        {"the earlier one, not the lower seed", {{1, 1, 300}, {2, 4, 100}, {3, 0, -1}}, 2, 100, 5},
        {"at the same second the lower seed", {{3, 2, 100}, {1, 1, 100}}, 1, 100, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SeedPlay> plays;
        for (const Broken& b : c.plays) {
            plays.push_back(Play(b.seed, {MadeRun("r0", 0, 10, false, IdleNumber(1.0, 3))},
                                 b.failures, b.at, "broke in seed " + std::to_string(b.seed)));
        }
        const BalanceFigures figures = BuildBalanceFigures(Options(10), std::move(plays));
        const platform::Json json = BalanceFiguresJson(figures)["invariants"];
        if (c.seed == 0) {
            EXPECT_FALSE(figures.broken.has_value());
            EXPECT_EQ(json["failures"], 0);
            continue;
        }
        ASSERT_TRUE(figures.broken.has_value());
        EXPECT_EQ(figures.broken->seed, c.seed);
        EXPECT_EQ(figures.broken->at, c.at);
        EXPECT_EQ(figures.broken->what, "broke in seed " + std::to_string(c.seed));
        EXPECT_EQ(json["failures"], c.failures);
        EXPECT_EQ(json["first"]["seed"], c.seed);
    }
}

/* The page's body, parsed. */
test::XmlElement Body(const BalanceFigures& figures) {
    test::XmlElement root;
    std::string error;
    EXPECT_TRUE(test::ParseXml(BalanceReportPage(figures), root, error)) << error;
    for (const test::XmlElement& child : root.children) {
        if (child.name == "body") {
            return child;
        }
    }
    ADD_FAILURE() << "no body";
    return {};
}

TEST(BalanceReportPageTest, BrokenInvariantComesFirstInRedWithItsSeedAndTime) {
    std::vector<SeedPlay> plays;
    plays.push_back(Play(1, {MadeRun("r0", 0, 5, false, IdleNumber(1.0, 3))}));
    // A message with characters that must be escaped in the page.
    plays.push_back(Play(2, {MadeRun("r0", 0, 5, false, IdleNumber(1.0, 3))}, 3, 90,
                         "balance of Cash is <-3> & \"odd\""));
    const test::XmlElement body = Body(BuildBalanceFigures(Options(5), std::move(plays)));
    ASSERT_FALSE(body.children.empty());
    const test::XmlElement& banner = body.children.front();
    EXPECT_EQ(banner.Attribute("class"), "banner broken");
    // The parser has already turned the escapes back, so the message is looked for in its original
    // form.
    for (const char* part :
         {"balance of Cash is <-3> & \"odd\"", "seed 2", "1.5 game minutes", "3 failures"}) {
        EXPECT_NE(banner.text.find(part), std::string::npos) << part << " in " << banner.text;
    }
    // Ids are made of "s", the seed and the name of the figure, here for seed 2.
    const test::XmlElement* failures = body.ById("s2-invariant_failures");
    ASSERT_NE(failures, nullptr);
    EXPECT_EQ(failures->Attribute("class"), "out");
}

TEST(BalanceReportPageTest, HealthyPlaysShowEveryRunAndTheCashDecades) {
    std::vector<SeedPlay> plays;
    for (uint64_t seed : {7, 8}) {
        plays.push_back(Play(seed, {MadeRun("r0", 0, 20, true, IdleNumber(2.0, 6)),
                                    MadeRun("r1", 1200, 5, seed == 7, IdleNumber(1.0, 4)),
                                    MadeRun("r2", 1500, 1, false, IdleNumber(1.0, 2))}));
    }
    // Only the run is removed. The play keeps its 1560 seconds of cash, so its series goes on for
    // a minute after its last run.
    plays[1].series.runs.pop_back();  // seed 8 is still on r1
    plays[1].series.runs.back().completed = false;
    const test::XmlElement body = Body(BuildBalanceFigures(Options(26), std::move(plays)));
    ASSERT_FALSE(body.children.empty());
    EXPECT_EQ(body.children.front().Attribute("class"), "banner ok");
    struct Cell {
        const char* id;
        const char* text;
    };
    // For seed 7 the runs of 20, 5 and 1 minutes give 260 clients, two of them are completed, and
    // cash ends at 100K because 1560 / 300 is 5. A run not yet completed is marked as playing.
    const Cell cells[] = {
        {"s7-runs_completed", "2"},
        {"s8-runs_completed", "1"},
        {"s7-run0-minutes", "20"},
        {"s7-run2-minutes", "1 (playing)"},
        {"s8-run1-minutes", "5 (playing)"},
        {"s7-clients_served", "260"},
        {"s7-cash", "100K"},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.id);
        const test::XmlElement* found = body.ById(cell.id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->text, cell.text);
    }
    // Seed 8 has no third run, so the page must leave the cell out and not show an empty one.
    EXPECT_EQ(body.ById("s8-run2-minutes"), nullptr);
    // The log axis names its decades in the game's money texts.
    std::vector<std::string> labels;
    for (const test::XmlElement* element : body.All()) {
        if (element->name == "text") {
            labels.push_back(element->text);
        }
    }
    // Cash in these plays goes from 1 to 100K; the label 1M is one decade above the highest value.
    for (const char* decade : {"1", "10", "100", "1K", "10K", "1M"}) {
        EXPECT_NE(std::find(labels.begin(), labels.end(), decade), labels.end()) << decade;
    }
}

}  // namespace
}  // namespace carlot::sim
