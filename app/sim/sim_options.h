#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/autoplayer.h"

namespace carlot::sim {

using services::Policy;

/* The simulator's command line. */
struct SimOptions {
    uint64_t seed = 1;
    double minutes = 10.0;
    Policy policy = Policy::Greedy;
    std::string prefsPath;  // empty: preferences in memory
    std::string dataPath;   // empty: the shipped data folder
    std::string snapshotPath;
    bool json = false;
    bool quiet = false;  // no timeline
    float frameTime = 1.0f / 30.0f;
    bool help = false;
};

/* Parses the arguments; false with a one-line `error` on bad input. */
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error);

/* The usage text printed by --help. */
std::string SimUsage();

}  // namespace carlot::sim
