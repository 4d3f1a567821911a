/*
 * Plays a set of seeds and turns the results into a balance report, as a JSON file, a page or
 * both. PlayBalanceReport drives it: the output paths are checked, PlaySeeds fills the plays,
 * BuildBalanceFigures reduces them to one BalanceFigures, and both writers then read that same
 * value. Plays are moved along this path, so a SeedPlay is spent once it has been summed up. Seeds
 * are sorted before anything is gathered from them, and the choice of first broken invariant, the
 * run order and the station levels all rely on that order.
 */
#include "balance_report.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "report_page.h"

namespace carlot::sim {
namespace {

// Rounds to the nearest multiple of step, which must not be zero. With 12.3456 and 0.001 the
// quotient 12345.6 rounds to 12346, giving 12.346.
double Rounded(double value, double step) {
    return std::round(value / step) * step;
}

// Takes the play by value so that its summary and series can be moved out. The totals are then
// counted from the runs in the series, not read from the summary.
SeedFigures SumUp(SeedPlay play) {
    SeedFigures seed;
    seed.seed = play.seed;
    seed.summary = std::move(play.summary);
    // How fast this machine played is no figure of the game: the report stays the same.
    seed.summary.erase("wall_seconds");
    seed.summary.erase("speedup");
    seed.series = std::move(play.series);
    for (const RunRecord& run : seed.series.runs) {
        seed.runsCompleted += run.completed ? 1 : 0;
        seed.clientsServed += run.clientsServed;
        seed.tipsCollected += run.tipsCollected;
        seed.unlocks += run.unlocks;
        seed.upgrades += run.upgrades;
        seed.tasksCompleted += run.tasksCompleted;
        for (const auto& [source, amount] : run.earned) {
            // A source seen for the first time starts from a default IdleNumber, so no separate
            // insert is needed.
            seed.earned[source] = seed.earned[source] + amount;
        }
    }
    return seed;
}

platform::Json SeedJson(const SeedFigures& seed) {
    platform::Json earned = platform::Json::object();
    for (const auto& [source, amount] : seed.earned) {
        earned[source] = MoneyText(amount);
    }
    platform::Json runs = platform::Json::array();
    for (const RunRecord& run : seed.series.runs) {
        platform::Json json = RunRecordJson(run);
        json["minutes"] = Rounded(run.Minutes(), 0.001);
        json["booster_share"] = Rounded(ShareOf(run.boosted, run.EarnedTotal()), 0.0001);
        runs.push_back(std::move(json));
    }
    // Cash every ten game seconds, as log10 (0 below 1).
    platform::Json cash = platform::Json::array();
    // Starts at index 9 so that each entry closes a full block of ten samples: 35 samples give the
    // entries at 9, 19 and 29, and the last five are left out.
    for (size_t i = 9; i < seed.series.cash.size(); i += 10) {
        cash.push_back(Rounded(Log10AtLeastOne(seed.series.cash[i]), 0.001));
    }
    return {{"seed", seed.seed},
            {"game_seconds", seed.series.gameSeconds},
            {"runs_completed", seed.runsCompleted},
            {"clients_served", seed.clientsServed},
            {"tips_collected", seed.tipsCollected},
            {"unlocks", seed.unlocks},
            {"upgrades", seed.upgrades},
            {"tasks_completed", seed.tasksCompleted},
            {"cash", MoneyJson(seed.series.finalCash)},
            {"cash_earned_by_source", earned},
            {"invariant_failures", seed.series.invariantFailures},
            {"runs", runs},
            {"cash_log10_every_10_seconds", cash},
            {"summary", seed.summary}};
}

/* Whether a file can be written at `path`: its folder exists and takes files, and it is not
   a folder itself. Checked before the plays, which may take a while. */
bool CanWriteAt(const std::string& path) {
    const std::filesystem::path file(path);
    // A bare name such as "report.html" has no parent path, so the current folder is tested
    // instead.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code ignored;
    // The error_code overload keeps is_directory from throwing when the file does not exist yet.
    // The probe looks at the folder, so WriteFile still has to report its own failures.
    return access(folder.c_str(), W_OK) == 0 && !std::filesystem::is_directory(file, ignored);
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc | std::ios::binary);
    out << text;
    // Closing before the test flushes the buffer, so a write that fails late, on a full disk for
    // example, still turns the result false.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

BalanceFigures BuildBalanceFigures(const SimOptions& options, std::vector<SeedPlay> plays) {
    BalanceFigures figures;
    figures.minutes = options.minutes;
    figures.policy = options.policy == Policy::Greedy ? "greedy" : "idle";
    figures.data = options.dataPath;
    // Ascending seeds make the figures independent of the order in which the plays arrive, and let
    // the strict comparison below settle ties.
    std::sort(plays.begin(), plays.end(),
              [](const SeedPlay& a, const SeedPlay& b) { return a.seed < b.seed; });
    int failures = 0;
    for (SeedPlay& play : plays) {
        SeedFigures seed = SumUp(std::move(play));
        // Refers into seed, so it may be used only until seed is moved into the figures at the end
        // of the loop body.
        const PlaySeries& series = seed.series;
        failures += series.invariantFailures;
        // An equal time does not replace the earlier find. If seeds 3 and 5 both break at second
        // 120, seed 3 stays; if seed 5 breaks at 90, it takes over.
        if (series.invariantFailures > 0 &&
            (!figures.broken || series.firstInvariantFailureAt < figures.broken->at)) {
            figures.broken = BrokenInvariant{seed.seed, series.firstInvariantFailureAt,
                                             series.firstInvariantFailure, 0};
        }
        // Adds only the runs beyond those already listed. After a play of three runs, one of five
        // adds its fourth and fifth ids, and a shorter play adds nothing.
        for (size_t i = figures.runOrder.size(); i < series.runs.size(); ++i) {
            figures.runOrder.push_back(series.runs[i].runId);
        }
        figures.seeds.push_back(std::move(seed));
    }
    // The total is known only after the last seed, so the zero stored above is replaced here.
    if (figures.broken) {
        figures.broken->failures = failures;
    }
    return figures;
}

platform::Json BalanceFiguresJson(const BalanceFigures& figures) {
    platform::Json seeds = platform::Json::array();
    platform::Json perSeed = platform::Json::array();
    for (const SeedFigures& seed : figures.seeds) {
        seeds.push_back(seed.seed);
        perSeed.push_back(SeedJson(seed));
    }
    platform::Json invariants = {{"broken", figures.broken.has_value()}};
    if (figures.broken) {
        invariants["failures"] = figures.broken->failures;
        invariants["first"] = {{"seed", figures.broken->seed},
                               {"at_seconds", figures.broken->at},
                               {"what", figures.broken->what}};
    } else {
        invariants["failures"] = 0;
    }
    platform::Json levels = platform::Json::object();
    // Station levels are given for the lowest seed alone; without seeds the object stays empty.
    if (!figures.seeds.empty()) {
        const SeedFigures& first = figures.seeds.front();
        platform::Json runs = platform::Json::array();
        for (const RunTrack& track : first.series.tracks) {
            platform::Json steps = platform::Json::array();
            for (const LevelStep& step : track.steps) {
                steps.push_back({{"t", step.t}, {"levels", step.levels}});
            }
            runs.push_back({{"run_id", track.runId},
                            {"start", track.start},
                            {"stations", track.stations},
                            {"steps", steps}});
        }
        levels = {{"seed", first.seed}, {"runs", runs}};
    }
    return {{"policy", figures.policy},
            {"minutes", figures.minutes},
            {"data", figures.data.empty() ? "shipped" : figures.data},
            {"seeds", seeds},
            {"run_minutes_band", {kRunMinutesLow, kRunMinutesHigh}},
            {"run_order", figures.runOrder},
            {"invariants", invariants},
            {"per_seed", perSeed},
            {"station_levels", levels}};
}

int PlayBalanceReport(const SimOptions& options) {
    // An empty path means that output was not asked for. Both paths are tested before either file
    // is written.
    for (const std::string& path : {options.reportPath, options.reportJsonPath}) {
        if (!path.empty() && !CanWriteAt(path)) {
            std::cerr << "carlot-sim: cannot write '" << path << "'\n";
            return 1;
        }
    }
    const auto wallStart = std::chrono::steady_clock::now();
    std::vector<SeedPlay> plays;
    std::string error;
    if (!PlaySeeds(options, plays, error)) {
        std::cerr << "carlot-sim: " << error << "\n";
        return 1;
    }
    const BalanceFigures figures = BuildBalanceFigures(options, std::move(plays));
    // The JSON goes first, so it is already on disk if writing the page fails.
    if (!options.reportJsonPath.empty() &&
        !WriteFile(options.reportJsonPath, BalanceFiguresJson(figures).dump(2) + "\n")) {
        std::cerr << "carlot-sim: cannot write '" << options.reportJsonPath << "'\n";
        return 1;
    }
    if (!options.reportPath.empty() && !WriteFile(options.reportPath, BalanceReportPage(figures))) {
        std::cerr << "carlot-sim: cannot write '" << options.reportPath << "'\n";
        return 1;
    }
    if (!options.quiet) {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        std::fprintf(stderr, "carlot-sim: %zu seeds of %g minutes played in %.1f s of wall time\n",
                     figures.seeds.size(), options.minutes, wall);
    }
    // A broken invariant changes the exit code only after the requested files are written, so the
    // report can show what broke.
    return figures.broken ? 3 : 0;
}

}  // namespace carlot::sim
