#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/autoplayer.h"

namespace carlot::sim {

using game::Policy;

/* The simulator's command line. */
struct SimOptions {
    uint64_t seed = 1;
    double minutes = 10.0;
    Policy policy = Policy::Greedy;
    /* Plays through the screens (taps on what is drawn), else by calling the game directly. */
    bool screens = true;
    std::string prefsPath;  // empty: preferences in memory
    std::string dataPath;   // empty: the shipped data folder
    std::string snapshotPath;
    bool json = false;
    bool quiet = false;  // no timeline
    /* The timeline goes to this file instead of standard output, so one play can give both
       the timeline and the JSON summary. */
    std::string timelinePath;
    float frameTime = 1.0f / 30.0f;
    bool help = false;
    // Balance report: plays seeds firstSeed..lastSeed (each in a child process) and draws them.
    std::string reportPath;      // the page (HTML)
    std::string reportJsonPath;  // the same figures as JSON
    uint64_t firstSeed = 1;
    uint64_t lastSeed = 1;
    bool seedRange = false;  // --seeds given
    int jobs = 0;            // plays at once; 0: one per core
    std::string seriesPath;  // one play's record for the report (JSON lines)

    bool Report() const { return !reportPath.empty() || !reportJsonPath.empty(); }
};

/* Parses the arguments; false with a one-line `error` on bad input. */
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error);

/* The usage text printed by --help. */
std::string SimUsage();

}  // namespace carlot::sim
