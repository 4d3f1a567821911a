// carlot-sim: plays the real game headless, faster than real time, with an autoplayer.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "balance_report.h"
#include "clientsystem/handler_factory.h"
#include "clientsystem/request_service_manager.h"
#include "economy/currency_manager.h"
#include "economy/resource_data.h"
#include "foundation/idle_number_formatter.h"
#include "game/autoplayer.h"
#include "game/game_invariants.h"
#include "game/game_scene.h"
#include "game/screen_autoplayer.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "gameplay/runtime_upgradable_data.h"
#include "parking/vehicle.h"
#include "platform/analytics.h"
#include "platform/headless_driver.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_hash.h"
#include "platform/sqlite_preference_store.h"
#include "play_record.h"
#include "progress_bar.h"
#include "sim_options.h"
#include "snapshot.h"

namespace carlot::sim {
namespace {

// Writes one "name:level" entry per station, separated by spaces. A locked station shows "-" for
// its level, and one without upgradable data shows nothing after the colon. Without a run the
// whole text is "-".
std::string StationsLine(gameplay::Run* run) {
    if (run == nullptr) {
        return "-";
    }
    std::ostringstream out;
    bool first = true;
    for (clientsystem::HandlerFactory* station : run->GetHandlerFactories()) {
        out << (first ? "" : " ") << EnumName(station->GetCorrespondedRequest()) << ":";
        first = false;
        if (station->IsLocked()) {
            out << "-";
        } else if (auto* data = station->GetRuntimeUpgradableData()) {
            out << data->InGameCurrentLevel();
        }
    }
    return out.str();
}

/* Checks the shipped data files parse, naming file, line and column on failure. */
bool CheckDataFolder(const platform::Resources& resources, std::string& error) {
    // This file alone must exist; the others are checked only if present.
    if (!resources.Exists("game_data.json")) {
        error = "data folder '" + resources.Root() + "' has no game_data.json";
        return false;
    }
    std::vector<std::string> names = {"game_data.json", "remote_defaults.json", "templates.json",
                                      "vehicles/vehicle_looks.json"};
    for (const char* run : {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"}) {
        for (const char* file : {"layout.json", "roads.json"}) {
            const std::string name = std::string("runs/") + run + "/" + file;
            if (resources.Exists(name)) {
                names.push_back(name);
            }
        }
    }
    for (const std::string& name : names) {
        // Needed for the fixed names in the list above, as the run files were already tested
        // before being added.
        if (!resources.Exists(name)) {
            continue;
        }
        if (!resources.LoadJson(name, &error)) {
            return false;
        }
    }
    return true;
}

/* Tries of the final save before the run reports that its progress was not kept. */
constexpr int kSaveAttempts = 3;

// Plays one game from start to end. Setup comes first, so that a bad path or bad data stops it
// before any time is spent playing; then the frame loop, the save and the output. Returns 1 when
// setup or an output fails, 4 when the progress was not saved, 3 when an invariant broke, and 0
// otherwise.
int Run(const SimOptions& options) {
    platform::Log::SetStderr(true, platform::LogLevel::Error);

    std::ofstream timelineFile;
    if (!options.timelinePath.empty()) {
        timelineFile.open(options.timelinePath, std::ios::trunc);
        if (!timelineFile) {
            std::cerr << "carlot-sim: cannot write timeline file '" << options.timelinePath
                      << "'\n";
            return 1;
        }
    }

    // Declared before the driver and therefore destroyed after it, as the settings below hand on a
    // bare pointer to the store.
    std::unique_ptr<platform::SqlitePreferenceStore> fileStore;
    if (!options.prefsPath.empty()) {
        // The store's own log line would repeat the one-line error below.
        platform::Log::SetStderr(false);
        fileStore = std::make_unique<platform::SqlitePreferenceStore>(options.prefsPath);
        platform::Log::SetStderr(true, platform::LogLevel::Error);
        if (!fileStore->IsOpen()) {
            std::cerr << "carlot-sim: cannot use prefs file '" << options.prefsPath
                      << "': " << fileStore->LastError() << "\n";
            return 1;
        }
    }

    platform::HeadlessDriver driver({options.seed, options.frameTime});
    platform::Scene& scene = driver.GetScene();
    game::HeadlessServiceSettings settings;
    settings.dataRoot = options.dataPath;
    settings.store = fileStore.get();
    game::HeadlessServices headless = game::InstallHeadlessServices(scene, settings);

    std::string error;
    // Checked before the scene is loaded, so that a broken file is reported by name and not as a
    // game that did not start.
    if (!CheckDataFolder(*headless.resources, error)) {
        std::cerr << "carlot-sim: bad data: " << error << "\n";
        return 1;
    }

    // Collects errors from the start of the game, so that the message below can give the first one
    // as the cause.
    platform::LogCapture startErrors(platform::LogLevel::Error);
    driver.Load(options.screens ? game::BuildGameSceneWithScreens : game::BuildGameScene);
    driver.RunFrames(1);  // Start: the gameplay manager builds the run
    // Both the manager and its run must exist from here on: the code below reads the run id
    // without testing the pointer again.
    if (gameplay::GameplayManager::TryInstance() == nullptr ||
        gameplay::GameplayManager::TryInstance()->CurrentRunInstance() == nullptr) {
        std::cerr << "carlot-sim: the game did not start"
                  << (startErrors.lines.empty() ? std::string()
                                                : ": " + startErrors.lines.front().text)
                  << "\n";
        return 1;
    }

    std::ofstream series;
    if (!options.seriesPath.empty()) {
        series.open(options.seriesPath, std::ios::trunc);
        if (!series) {
            std::cerr << "carlot-sim: cannot write series file '" << options.seriesPath << "'\n";
            return 1;
        }
    }
    PlayRecorder recorder(scene, series.is_open() ? &series : nullptr);
    game::GameInvariants invariants;
    // The direct player plays unless the screens do; it also tells whether anything is
    // affordable (it only reads the game for that).
    game::Autoplayer player(options.policy);
    game::ScreenAutoplayer screenPlayer(options.policy);
    // Picks the player that is really playing. It returns a reference, so each call sees the
    // counts as they stand at that moment.
    auto stats = [&]() -> const game::AutoplayerStats& {
        return options.screens ? screenPlayer.Stats() : player.Stats();
    };
    std::string runId = gameplay::GameplayManager::TryInstance()->GetRunId();
    // The bar is drawn only when stderr is a terminal, so control output does not end up in a
    // redirected log.
    const bool showBar = !options.json && isatty(STDERR_FILENO) != 0;
    const double total = options.minutes * 60.0;
    const auto wallStart = std::chrono::steady_clock::now();
    int runsCompleted = 0;
    // The next whole second and minute due. Frames rarely land exactly on a mark, so the loop
    // compares with these and moves them on by one step.
    double nextSecond = 1.0;
    double nextMinute = 60.0;
    // Where the timeline goes: its file, else standard output unless a summary or silence was
    // asked for.
    std::ostream* timelineOut = timelineFile.is_open()              ? &timelineFile
                                : (!options.json && !options.quiet) ? &std::cout
                                                                    : nullptr;
    std::ostringstream timeline;
    // Builds the line in a string first and then writes and flushes it at once, so progress can be
    // followed while the game plays. The string is cleared even when there is no output, or it
    // would grow with each line.
    auto timelineLine = [&](const std::string& extra) {
        auto* gameplay = gameplay::GameplayManager::TryInstance();
        auto* currency = economy::CurrencyManager::TryInstance();
        const double t = scene.GetTime().unscaledTime;
        char head[64];
        std::snprintf(head, sizeof(head), "[%6.1f min] ", t / 60.0);
        timeline << head << "run "
                 << (gameplay != nullptr ? gameplay->GetRunId() : std::string("?")) << "  cash "
                 << (currency != nullptr ? MoneyText(currency->GetAmount(CurrencyType::Cash))
                                         : std::string("?"))
                 << "  served " << recorder.ClientsServed() << "  stations "
                 << StationsLine(gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr)
                 << extra << "\n";
        if (timelineOut != nullptr) {
            *timelineOut << timeline.str();
            timelineOut->flush();
        }
        timeline.str("");
    };
    timelineLine("  (start)");

    while (scene.GetTime().unscaledTime < total) {
        // The frame comes first, so both players and the checks see the state it left. The screen
        // player acts on each frame, the direct player once a second.
        driver.RunFrames(1);
        if (options.screens) {
            screenPlayer.Frame(scene);
        }
        const double t = scene.GetTime().unscaledTime;
        if (t >= nextSecond) {
            const int second = static_cast<int>(nextSecond);
            nextSecond += 1.0;
            // Asked before the direct player acts, so that the record tells what was affordable
            // before its move.
            const bool couldBuy = player.CanBuyAnything();
            // The id of the run just left; empty means that no switch happened in this second.
            std::string from;
            if (options.screens) {
                // The screen player gives no note of a switch, so it is noticed by comparing the
                // run id with the one from the second before.
                const std::string now = gameplay::GameplayManager::TryInstance()->GetRunId();
                if (now != runId) {
                    from = runId;
                    runId = now;
                }
            } else {
                player.Act(scene);
                from = player.TakeRunSwitchNote();
            }
            // Must come before the recorder, which is handed the invariants and should see this
            // second's result.
            invariants.Check(scene);
            recorder.Second(second, couldBuy, !from.empty(), stats(), invariants);
            if (!from.empty()) {
                ++runsCompleted;
                timelineLine("  (completed " + from + ", travelling on)");
            }
            if (showBar) {
                DrawProgressBar(t / total);
            }
        }
        // Comes after the block for seconds, so a run switch at a full minute is written first and
        // the minute line then shows the new run.
        if (t >= nextMinute) {
            nextMinute += 60.0;
            timelineLine("");
        }
    }
    if (showBar) {
        ClearProgressBar();
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Game time is a sum of frame times and may end just beside a whole second. Rounding turns
    // 599.9999 into 600, where a plain cast would give 599.
    recorder.Finish(static_cast<int>(std::lround(scene.GetTime().unscaledTime)), stats(),
                    invariants);
    // A failed write leaves its mark on the stream, so one test after the play also covers the
    // lines written earlier.
    if (series.is_open() && !series) {
        std::cerr << "carlot-sim: cannot write series file '" << options.seriesPath << "'\n";
        return 1;
    }

    if (!options.snapshotPath.empty() && !WriteLotSnapshot(scene, options.snapshotPath, error)) {
        std::cerr << "carlot-sim: snapshot failed: " << error << "\n";
        return 1;
    }
    // The last changes reach the file, or the run says they did not: a save that fails (the
    // store reports each failing spell with its cause) is tried again a few times first.
    bool saved = true;
    // Without a prefs file there is nothing to save, and saved stays true.
    if (fileStore) {
        saved = fileStore->Save();
        // The first try is already done, so at most two more follow, each after a pause of 100 ms:
        // a failing save holds up the end by about 0.2 s.
        for (int attempt = 1; !saved && attempt < kSaveAttempts; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            saved = fileStore->Save();
        }
    }

    auto* currency = economy::CurrencyManager::TryInstance();
    const foundation::IdleNumber cash =
        currency != nullptr ? currency->GetAmount(CurrencyType::Cash) : foundation::IdleNumber();
    const double gameSeconds = scene.GetTime().unscaledTime;
    if (options.json) {
        platform::Json summary;
        // Kept to thousandths, so 600.016667 is written as 600.017.
        summary["game_seconds"] = std::round(gameSeconds * 1000.0) / 1000.0;
        // This and the speedup depend on the machine. SumUp removes both by these very names, so
        // renaming them here would let them into the balance report.
        summary["wall_seconds"] = wallSeconds;
        summary["speedup"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
        summary["seed"] = options.seed;
        summary["policy"] = options.policy == Policy::Greedy ? "greedy" : "idle";
        summary["runs_completed"] = runsCompleted;
        summary["run_id"] = gameplay::GameplayManager::TryInstance() != nullptr
                                ? gameplay::GameplayManager::TryInstance()->GetRunId()
                                : "";
        summary["level_index"] = gameplay::MeroGameManager::GetLevelIndex();
        // The text is for people; mantissa and exponent let a program read the amount without
        // parsing the text.
        summary["cash"] = {
            {"text", MoneyText(cash)}, {"mantissa", cash.Value()}, {"exponent", cash.Exponent()}};
        summary["clients_served"] = recorder.ClientsServed();
        summary["tips_collected"] = recorder.TipsCollected();
        summary["unlocks"] = stats().unlocks;
        summary["upgrades"] = stats().upgrades;
        summary["tasks_completed"] = stats().tasksCompleted;
        summary["boosters_claimed"] = stats().boostersClaimed;
        summary["taps"] = stats().taps;
        summary["play"] = options.screens ? "screens" : "direct";
        // In direct play the screen player is created but gets no frames, so this is its starting
        // count.
        summary["screens_opened"] = screenPlayer.ScreenStats().screensOpened;
        summary["analytics_events"] = headless.analytics->Events().size();
        summary["max_open_requests"] = invariants.MaxOpenRequests();
        summary["stuck_events"] = invariants.StuckVehicleEvents() + invariants.StuckRequestEvents();
        summary["invariant_failures"] = invariants.Failures();
        summary["first_invariant_failure"] = invariants.FirstFailure();
        // By source name, in the order the balance report lists them.
        std::map<std::string, std::string> bySource;
        for (const auto& [source, amount] : recorder.Earned()) {
            bySource[SourceName(source)] = MoneyText(amount);
        }
        platform::Json earned = platform::Json::object();
        for (const auto& [source, amount] : bySource) {
            earned[source] = amount;
        }
        summary["cash_earned_by_source"] = earned;
        summary["objects"] = scene.ObjectCount();
        char hash[32];
        // Sixteen hex digits with leading zeros, so hashes have one width and compare as text: 255
        // becomes 00000000000000ff.
        std::snprintf(hash, sizeof(hash), "%016llx",
                      static_cast<unsigned long long>(platform::SceneStateHash(scene)));
        summary["state_hash"] = hash;
        // The most common scene objects by name: a growing count here is a leak.
        std::map<std::string, int> census;
        for (const platform::GameObject* object : scene.Objects()) {
            ++census[object->GetName()];
        }
        std::vector<std::pair<int, std::string>> common;
        for (const auto& [name, count] : census) {
            // Negated counts let a plain ascending sort put the largest first and equal counts in
            // order of name. Road 30, Tree 12 and Car 12 come out as Road, Car, Tree.
            common.emplace_back(-count, name);
        }
        std::sort(common.begin(), common.end());
        platform::Json top = platform::Json::object();
        for (size_t i = 0; i < common.size() && i < 6; ++i) {
            // The sign is turned back, so the summary shows real counts.
            top[common[i].second] = -common[i].first;
        }
        summary["most_common_objects"] = top;
        std::cout << summary.dump(2) << "\n";
    }
    // With --json this holds only when the timeline has its own file, so standard output carries
    // the summary alone.
    if (timelineOut != nullptr) {
        // The timeline is the same for the same seed, data and policy; how fast this machine
        // played it goes to stderr.
        char line[160];
        std::snprintf(line, sizeof(line),
                      "done: %.0f game seconds, %d clients served, %d runs completed, cash %s\n",
                      gameSeconds, recorder.ClientsServed(), runsCompleted,
                      MoneyText(cash).c_str());
        *timelineOut << line;
        timelineOut->flush();
        if (!options.json) {
            std::fprintf(stderr, "played in %.2f s of wall time (%.0fx real time)\n", wallSeconds,
                         wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0);
        }
        // Tested after the flush, so lines still held in the buffer count too. An earlier failed
        // write also shows here, as the stream keeps its failed state.
        if (!*timelineOut) {
            std::cerr << "carlot-sim: cannot write the timeline\n";
            return 1;
        }
    }
    // Reported last, so the summary and timeline are still written when the save failed. It also
    // comes before the invariant result: a run with both problems returns 4.
    if (!saved) {
        std::cerr << "carlot-sim: the progress did not reach prefs file '" << options.prefsPath
                  << "' after " << kSaveAttempts << " tries: " << fileStore->LastError() << "\n";
        return 4;
    }
    return invariants.Failures() == 0 ? 0 : 3;
}

}  // namespace
}  // namespace carlot::sim

// Chooses between help, the balance report and a single play. Exit code 2 is kept for options that
// cannot be parsed; the other codes come from the play or the report.
int main(int argc, char** argv) {
    using namespace carlot::sim;
    std::vector<std::string> args(argv + 1, argv + argc);
    SimOptions options;
    std::string error;
    if (!ParseSimOptions(args, options, error)) {
        std::cerr << "carlot-sim: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << SimUsage();
        return 0;
    }
    // The report plays its seeds through PlaySeeds, so it replaces the single play below and does
    // not follow it.
    if (options.Report()) {
        return PlayBalanceReport(options);
    }
    return Run(options);
}
