/* The whole game on the shipped data folder with one file replaced by the input (the first
   byte picks which), played for a few seconds with the invariants checked every second. */

#include <array>

#include "e2e/whole_game.h"
#include "fuzz_support.h"
#include "platform/memory_preference_store.h"
#include "platform/resources.h"

using namespace carlot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    static const std::array<const char*, 15> kFiles{
        "game_data.json",       "runs/run_base.json",      "runs/stations.json",
        "runs/r0/layout.json",  "runs/r0/roads.json",      "CSVs/o0/r0_upgrades.csv",
        "remote_defaults.json", "templates.json",          "vehicles/vehicle_looks.json",
        "offer_base.json",      "task_sprites.json",       "runs/r1/layout.json",
        "runs/r1/roads.json",   "CSVs/o0/r1_upgrades.csv", "CSVs/o1/r2_upgrades.csv"};
    fuzz::InputParts input(data, size);
    const char* file = kFiles[input.TakeInRange<size_t>(0, kFiles.size() - 1)];
    const bool laterRun = input.TakeBool();
    const std::string text = input.TakeRest();

    platform::MemoryPreferenceStore store;
    if (laterRun) {
        // Start on the second run, whose files are in the list too.
        store.SetString("run_id_key", "r1");
    }
    test::WholeGame game(1, &store, game::Policy::Greedy, [&](game::HeadlessServices& headless) {
        headless.resources->Override(file, text);
    });
    // A file the game cannot use may stop the start (with an error); a game that did start
    // keeps its invariants.
    game.PlayUntil(4.0);
    FUZZ_CHECK(game.invariants.Failures() == 0);
    return 0;
}
